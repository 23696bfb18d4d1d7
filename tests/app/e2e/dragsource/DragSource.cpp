// A window that drags files, for the end-to-end tests: xdotool cannot start a
// drag itself, but it can press in this window, move onto another one and
// release there, which makes a real XDND drop of the files named on the
// command line.
//   zr_dragsource PATH...
#include <QApplication>
#include <QDrag>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

class DragList : public QListWidget {
public:
    explicit DragList(const QStringList& paths) : m_paths(paths)
    {
        setWindowTitle("zr-drag-source");
        addItems(paths);
        resize(320, 160);
    }

protected:
    // The drag starts at the press: the pointer then moves only under xdotool.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        QList<QUrl> urls;
        for (const QString& path : m_paths)
            urls.append(QUrl::fromLocalFile(path));
        auto* data = new QMimeData;
        data->setUrls(urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        qInfo("zr-drag-source: drop %s", action == Qt::CopyAction ? "accepted" : "refused");
    }

private:
    QStringList m_paths;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList paths = QApplication::arguments();
    paths.removeFirst();
    DragList list(paths);
    list.move(0, 0);
    list.show();
    return app.exec();
}
