/*
 * Lets widget tests show a window, drain Qt's event queue, store a screenshot and read a pixel,
 * through free functions that keep no state between calls.
 */
#include "support/WidgetTestSupport.h"

#include "controls/base/ColorRef.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

namespace controls::test {

bool ShowAndWait(QWidget& w)
{
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

void ProcessPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QString SaveShot(const QImage& image, const QString& name)
{
    QDir dir(QStringLiteral(ZRPLAY_SHOT_DIR));
    // Creates the folder itself with any missing parents; save does not create folders.
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

unsigned PixelRef(const QImage& image, int x, int y) { return FromQRgb(image.pixel(x, y)); }

}  // namespace controls::test
