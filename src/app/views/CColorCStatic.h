#pragma once
// A video view of the main window: the Qt video window the engine draws into,
// filled with its background colour, going full screen on a double-click and
// showing the player's context menu on a right-click. Only a view with an owner
// (the main window) reacts to the mouse and shows the engine's picture.
#include <QColor>
#include <QPointer>
#include <QRect>

#include "platform/qt/QtVideoWindow.h"

namespace app {

class VideoViewOwner;

class CColorCStatic : public platform::qt::QtVideoWindow {
public:
    explicit CColorCStatic(QWidget* parent = nullptr);
    ~CColorCStatic() override;

    void SetOwner(VideoViewOwner* owner);
    VideoViewOwner* Owner() const { return m_owner; }
    void SetBkColor(const QColor& colour);
    QColor BkColor() const { return m_background; }

    // Full screen on the screen the view is on, or back to the place it had in
    // its parent. Nothing happens without an owner, or while another view is
    // full screen. The engine keeps drawing into the same window.
    void ToggleFullScreen();
    bool IsShownFullScreen() const { return m_fullScreen; }
    // True while any view is full screen.
    static bool FullScreenOn() { return s_fullScreen; }

protected:
    // Shows the picture the engine drew last; never asks the engine to draw,
    // since each drawing asks for another paint.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void EnterFullScreen();
    void LeaveFullScreen();
    void ShowContextMenu(const QPoint& globalPos);
    void RedrawAtNewSize();

    VideoViewOwner* m_owner = nullptr;
    QColor m_background{0, 0, 0};
    QRect m_savedRect;         // the place in the parent before full screen
    QPointer<QWidget> m_home;  // the parent to come back to
    bool m_fullScreen = false;
    bool m_redrawQueued = false;

    static bool s_fullScreen;
};

}  // namespace app
