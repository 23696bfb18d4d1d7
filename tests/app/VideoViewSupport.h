#pragma once
// What the video view tests share: an owner that records what the view asks of
// it, and the saving of screenshots.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QString>

#include <vector>

#include "app/views/VideoViewOwner.h"
#include "support/AppTestSupport.h"

namespace videoview_test {

using apptest::ServeUntil;

class RecordingViewOwner : public app::VideoViewOwner {
public:
    app::VideoMenuState VideoMenuStateNow() const override { return state; }
    void OnVideoCommand(int commandId) override { commands.push_back(commandId); }
    void SetFullScreenFlag(bool on) override
    {
        fullScreen = on;
        ++flagChanges;
    }

    app::VideoMenuState state;
    std::vector<int> commands;
    bool fullScreen = false;
    int flagChanges = 0;
};

inline QString SaveShot(const QImage& image, const QString& name)
{
    QDir dir(QStringLiteral(ZRPLAY_SHOT_DIR));
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

}  // namespace videoview_test
