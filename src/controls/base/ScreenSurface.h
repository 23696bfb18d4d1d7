#pragma once
// What a control has drawn "on the window": a pixel surface of the widget's
// size that may be painted at any time, outside a paint event too, and that
// the widget's paint handler copies to the screen. Pixels never drawn stay
// transparent, so the parent shows through them.

#include <QImage>
#include <QSize>

class QPainter;
class QWidget;

namespace controls {

class ScreenSurface {
public:
    // Keeps the surface at the given size; what was drawn stays where it fits.
    void Resize(QSize size);
    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }
    // Copies the surface onto a paint target at (0, 0).
    void Present(QPainter& painter) const;

private:
    QImage m_image;
};

}  // namespace controls
