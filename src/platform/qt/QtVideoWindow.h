#pragma once
// The Qt widget a video channel draws into. Like a window's primary surface it
// keeps what was last blitted: each Present draws into a retained picture of the
// client area, which the paint handler only copies to the screen.
#include <QImage>
#include <QWidget>

#include <mutex>

#include "platform/VideoWindow.h"

namespace platform::qt {

class QtVideoWindow : public QWidget, public VideoWindow {
public:
    explicit QtVideoWindow(QWidget* parent = nullptr);

    Rect ClientRectOnScreen() const override;
    Size ScreenSize() const override;
    // Also true while the top-level window is shown full screen.
    bool IsFullScreen() const override;
    bool Present(const Surface& surface, const Rect& src, const Rect& dest, bool rotate180) override;
    void Clear() override;

    // A copy of the retained picture, as the next paint will show it.
    QImage Picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Geometry is read on the player thread, so the interface thread keeps a copy.
    void RememberGeometry();
    void RequestPaint();

    mutable std::mutex m_mutex;
    QImage m_picture;  // the client area's retained content
    Rect m_client;
    Size m_screen;
    bool m_shownFullScreen = false;
    bool m_presented = false;       // a picture was drawn into the retained one
    bool m_paintedPicture = false;  // and has been painted on screen since
};

}  // namespace platform::qt
