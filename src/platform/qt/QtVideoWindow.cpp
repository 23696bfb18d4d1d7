/*
 * Shows video from a retained image, m_picture, kept at the widget's size. Present scales part of
 * a surface into it, Clear blackens it, and both queue a repaint; paintEvent then draws the image
 * onto the widget. RememberGeometry caches position, screen size and full-screen state on each
 * resize, move and show, so that the player thread can read them without asking the widget.
 * m_mutex guards the picture and these cached values.
 */
#include "platform/qt/QtVideoWindow.h"

#include <QMetaObject>
#include <QPainter>
#include <QScreen>

#include <chrono>

#include "platform/Trace.h"

namespace platform::qt {

QtVideoWindow::QtVideoWindow(QWidget* parent) : QWidget(parent)
{
    // Everything is painted from the retained picture: no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    RememberGeometry();
}

Rect QtVideoWindow::ClientRectOnScreen() const
{
    std::lock_guard lock(m_mutex);
    return m_client;
}

Size QtVideoWindow::ScreenSize() const
{
    std::lock_guard lock(m_mutex);
    return m_screen;
}

bool QtVideoWindow::IsFullScreen() const
{
    {
        std::lock_guard lock(m_mutex);
        if (m_shownFullScreen)
            return true;
    }
    return VideoWindow::IsFullScreen();
}

static QImage::Format QtFormatOf(const Surface& s)
{
    return s.Format() == PixelFormat::Rgb565 ? QImage::Format_RGB16 : QImage::Format_RGB32;
}

bool QtVideoWindow::Present(const Surface& surface, const Rect& src, const Rect& dest, bool rotate180)
{
    // Wraps the surface's memory without copying; only the source part is read.
    const QImage view(surface.Bits(), surface.Width(), surface.Height(), surface.Pitch(), QtFormatOf(surface));
    // Cuts the source to the surface: with a width of 640, a source 100 wide starting at 600 keeps
    // 40 columns. One wholly outside becomes empty and is refused.
    const QRect from = QRect(src.left, src.top, int(src.Width()), int(src.Height())) & view.rect();
    if (from.isEmpty() || dest.IsEmpty())
        return false;
    {
        std::lock_guard lock(m_mutex);
        // dest is in screen coordinates, the picture in client ones: with m_client.left at 100, a
        // dest.left of 150 becomes 50.
        const QRect to(dest.left - m_client.left, dest.top - m_client.top, int(dest.Width()), int(dest.Height()));
        if (m_picture.isNull() || !to.intersects(m_picture.rect()))
            return false;
        QPainter p(&m_picture);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (rotate180) {
            // Turning about the destination's centre maps it onto itself.
            p.translate(to.x() + to.width(), to.y() + to.height());
            // With a destination at (10, 20) sized 100 by 50, the origin has moved to (110, 70);
            // after the half turn, local (100, 50) falls on (10, 20).
            p.rotate(180);
            p.drawImage(QRect(0, 0, to.width(), to.height()), view, from);
        } else {
            p.drawImage(to, view, from);
        }
        m_presented = true;
    }
    RequestPaint();
    return true;
}

void QtVideoWindow::Clear()
{
    {
        std::lock_guard lock(m_mutex);
        m_picture.fill(Qt::black);
    }
    RequestPaint();
}

QImage QtVideoWindow::Picture() const
{
    std::lock_guard lock(m_mutex);
    return m_picture.copy();
}

void QtVideoWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    std::lock_guard lock(m_mutex);
    p.drawImage(0, 0, m_picture);
    // Traced once, and only after a successful Present, so painting the black start picture does
    // not count.
    if (m_presented && !m_paintedPicture) {
        m_paintedPicture = true;
        // The start-up benchmark reads this line against the process's start.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        Trace("QtVideoWindow: first picture painted at %lld us\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    }
}

void QtVideoWindow::resizeEvent(QResizeEvent*) { RememberGeometry(); }
void QtVideoWindow::moveEvent(QMoveEvent*) { RememberGeometry(); }
void QtVideoWindow::showEvent(QShowEvent*) { RememberGeometry(); }

void QtVideoWindow::RememberGeometry()
{
    // The widget is asked before the lock is taken, which keeps the time Present may have to wait
    // short.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const QSize size = this->size();
    const bool fullScreen = window()->isFullScreen();
    const QScreen* s = screen();
    const QSize screenSize = s ? s->size() : QSize();
    std::lock_guard lock(m_mutex);
    m_client = {origin.x(), origin.y(), origin.x() + size.width(), origin.y() + size.height()};
    m_screen = {screenSize.width(), screenSize.height()};
    m_shownFullScreen = fullScreen;
    // A move or show at an unchanged size keeps the picture.
    if (m_picture.size() != size) {
        // A new size starts black, as a freshly exposed window area would.
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::black);
        m_picture = picture;
    }
}

// The queued call is bound to the widget, so Qt drops it if the widget is destroyed first.
void QtVideoWindow::RequestPaint()
{
    // Present runs on the player thread; the repaint is asked for on the
    // widget's own thread.
    QMetaObject::invokeMethod(
        this, [this] { update(); }, Qt::QueuedConnection);
}

}  // namespace platform::qt
