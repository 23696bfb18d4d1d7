#pragma once
// Helpers for widget tests on the offscreen platform.

#include <QImage>
#include <QString>
#include <QWidget>

namespace controls::test {

// Shows the widget and waits until it can take input; false when it never did.
bool ShowAndWait(QWidget& w);

// Lets queued calls (posted notifications) run.
void ProcessPosted();

// Writes an image under the suite's screenshot folder and returns its path.
QString SaveShot(const QImage& image, const QString& name);

// The pixel's red, green and blue as a COLORREF-ordered value (0x00BBGGRR).
unsigned PixelRef(const QImage& image, int x, int y);

}  // namespace controls::test
