/*
 * Loads the dialog's background, shapes its window and handles dragging and double-clicks.
 * SetBackground decides whether the dialog is skinned, and the mask is set only by a resize after
 * that. A drag goes to the window manager first and falls back to moving the dialog on each mouse
 * move. The display switch and the screen size source are shared by every dialog.
 */
#include "controls/CVxSkinDialog.h"

#include "controls/SkinBitmaps.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

namespace controls {

namespace {

std::function<void()>& DisplaySizeSwitch()
{
    static std::function<void()> handler;
    return handler;
}

std::function<QSize()>& ScreenSizeSource()
{
    static std::function<QSize()> source;
    return source;
}

QSize ScreenSize()
{
    if (ScreenSizeSource())
        return ScreenSizeSource()();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

// The user's "UI/bg.bmp" serves every skinned dialog, whatever bitmap it asks for.
QImage LoadBackground(unsigned id)
{
    const QString user = FindFileNoCase(QStringLiteral("UI/bg.bmp"));
    if (!user.isEmpty()) {
        const QImage image(user, "BMP");
        // Passing through RGB32 drops any alpha in the file, so the background has no see-through
        // pixels.
        if (!image.isNull())
            return image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return LoadNamedSkinBitmap(QString::number(id));
}

}  // namespace

CVxSkinDialog::CVxSkinDialog(unsigned templateId, QWidget* parent)
    : WinInputWidget<QDialog>(parent), m_templateId(templateId)
{
    setWindowFlag(Qt::FramelessWindowHint);
}

void CVxSkinDialog::SetDisplaySizeSwitch(std::function<void()> handler) { DisplaySizeSwitch() = std::move(handler); }

void CVxSkinDialog::SetScreenSizeSource(std::function<QSize()> source) { ScreenSizeSource() = std::move(source); }

bool CVxSkinDialog::SetBackground(unsigned id)
{
    m_bmBackground = LoadBackground(id);
    m_nBmpWidth = static_cast<uint32_t>(m_bmBackground.width());
    m_nBmpHeight = static_cast<uint32_t>(m_bmBackground.height());
    // The canvas is otherwise rebuilt only when the size changes, so a new bitmap at the same size
    // would keep showing the old one.
    m_canvas = QImage();
    // A skinned dialog covers every pixel itself; an unskinned one lets Qt fill it.
    setAttribute(Qt::WA_OpaquePaintEvent, IsSkinned());
    update();
    return true;
}

void CVxSkinDialog::SetCorners(int width, int height)
{
    m_nCornerWidth = width;
    m_nCornerHeight = height;
}

void CVxSkinDialog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    OnSize(e->size());
}

void CVxSkinDialog::OnSize(QSize size)
{
    if (!IsSkinned())
        return;
    update();
    m_rgnWindow = RoundRectRegion(QRect(QPoint(0, 0), size), m_nCornerWidth, m_nCornerHeight);
    setMask(m_rgnWindow);
}

void CVxSkinDialog::OnLButtonDown(uint32_t, QPoint point)
{
    if (!m_bDragByBackground)
        return;
    // The window manager moves the window as if its caption were dragged; where
    // it cannot (or there is none), the dialog follows the cursor itself.
    QWindow* window = isWindow() ? windowHandle() : nullptr;
    if (window && window->startSystemMove())
        return;
    m_manualMove = true;
    m_movePoint = point;
}

void CVxSkinDialog::OnMouseMove(uint32_t flags, QPoint point)
{
    if (!m_manualMove)
        return;
    // The button can come up without a release arriving here; the next move without it ends the
    // drag.
    if (!(flags & MK_LBUTTON)) {
        m_manualMove = false;
        return;
    }
    // The point is relative to the dialog, so the held point stays fixed during the drag: held at
    // (10, 10) with the cursor at (15, 12), the dialog moves by (5, 2).
    move(pos() + (point - m_movePoint));
}

void CVxSkinDialog::OnLButtonUp(uint32_t, QPoint) { m_manualMove = false; }

void CVxSkinDialog::OnLButtonDblClk(uint32_t, QPoint)
{
    m_manualMove = false;
    const QSize screen = ScreenSize();
    // The width must exceed 1024 while a height of 768 is enough: 1024 x 768 does nothing, 1280 x
    // 768 switches.
    if (screen.width() > 1024 && screen.height() >= 768 && DisplaySizeSwitch())
        DisplaySizeSwitch()();
}

}  // namespace controls
