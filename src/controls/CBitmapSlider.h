#pragma once
// Horizontal slider drawn from bitmaps: a channel (track), an optional active
// channel shown left of the thumb, a thumb with an optional pressed variant,
// each opaque or colour-keyed. Drags and releases reach the owner as posted
// messages: WM_SLIDER_MOVING while the thumb moves, WM_SLIDER_MOVED on release
// and key moves (wParam the control id, lParam the position after the change).

#include "controls/MaskedBitmap.h"
#include "controls/base/OwnerLink.h"
#include "controls/base/ScreenSurface.h"
#include "controls/base/WinInputWidget.h"
#include "controls/base/WinRect.h"

#include <QResizeEvent>
#include <QWidget>

#include <functional>

namespace controls {

constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_SLIDER_MOVING = WM_USER + 9425;  // 0x28D1
constexpr uint32_t WM_SLIDER_MOVED = WM_USER + 9426;   // 0x28D2

class CBitmapSlider : public WinInputWidget<QWidget> {
public:
    // Returns the bitmap of a resource id, null when it does not exist.
    using BitmapLoader = std::function<QImage(unsigned id)>;

    explicit CBitmapSlider(QWidget* parent = nullptr, int controlId = 0);

    void SetDlgCtrlID(int id) { m_id = id; }
    int GetDlgCtrlID() const { return m_id; }
    void SetOwner(QObject* context, MessageHandler handler) { m_owner.SetOwner(context, std::move(handler)); }
    void SetBitmapLoader(BitmapLoader loader) { m_loader = std::move(loader); }

    // Id 0 unloads the channel and answers true. Otherwise false when a bitmap does
    // not load (the old channel is gone by then); true after the control has been
    // resized to the channel. key may be kKeyFromPixel: the colour at (x, y).
    bool SetChannelBitmaps(unsigned channel, unsigned active, bool transparent, COLORREF key, int x, int y);
    // The same for the thumb and its pressed variant.
    bool SetThumbBitmaps(unsigned thumb, unsigned pressed, bool transparent, COLORREF key, int x, int y);

    void SetRange(int min, int max, bool redraw = false);
    void GetRange(int& min, int& max) const
    {
        min = m_nMin;
        max = m_nMax;
    }
    // Returns the previous page size.
    int SetPageSize(int page);
    // Clamps to at most max, then to at least min; returns the thumb centre's pixel.
    int SetPos(int pos);
    int GetPos() const { return m_nPos; }
    void Enable(bool enable);
    bool IsEnabled() const { return m_bEnable; }
    bool IsDragging() const { return m_bDragging; }
    void SetDrawFocusRect(bool draw, bool redraw);

    // Thumb centre's x for a position; the thumb rests at the left end when the
    // range is empty or the thumb fills the channel.
    int PosToPixel(int pos) const;
    // Position for a thumb centre's x; min for an empty range or a full-width thumb.
    int PixelToPos(int px) const;

    void OnLButtonDown(uint32_t flags, QPoint point) override;
    void OnLButtonUp(uint32_t flags, QPoint point) override;
    void OnMouseMove(uint32_t flags, QPoint point) override;
    void OnKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void OnSetFocus();
    void OnKillFocus();
    void OnSize(QSize size);
    void OnPaint();

    // What the last paint left on the control's surface.
    const QImage& Surface() const { return m_surface.Image(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override { OnSize(e->size()); }
    void focusInEvent(QFocusEvent*) override { OnSetFocus(); }
    void focusOutEvent(QFocusEvent*) override { OnKillFocus(); }

private:
    bool LoadMasked(unsigned id, bool transparent, COLORREF key, int x, int y, MaskedBitmap& out) const;
    void ApplyChannelSize();
    void DrawChannel(QImage& dc) const;
    void RestoreThumbBackground(QImage& dc);
    void DrawThumb(QImage& dc);
    void PostPosition(uint32_t msg) const;

    int m_id = 0;
    int m_nMax = 100;
    int m_nMin = 0;
    int m_nPos = 0;
    int m_nPage = 20;
    WinRect m_rect;
    int m_nWidth = 0;       // W: channel width, follows the control's width
    int m_nHeight = 0;      // H
    int m_nThumbWidth = 0;  // tw
    int m_nThumbHeight = 0;
    int m_nThumbBgX = -1;  // -1: no thumb background saved
    int m_nThumbBgY = -1;
    int m_nMouseOffset = 0;
    bool m_bChannelActive = false;
    bool m_bThumbActive = false;
    bool m_bTransparentChannel = false;
    bool m_bTransparentThumb = false;
    bool m_bThumb = false;
    bool m_bChannel = false;
    bool m_bDragging = false;
    bool m_bFocus = false;
    bool m_bFocusRect = false;
    bool m_bDrawFocusRect = true;
    bool m_bEnable = true;

    // As loaded; the drawn copies below are stretched to the control's size.
    MaskedBitmap m_bmChannelSrc, m_bmChannelActiveSrc;
    MaskedBitmap m_bmChannel, m_bmChannelActive;
    MaskedBitmap m_bmThumb, m_bmThumbActive;
    QImage m_bmThumbBg;

    ScreenSurface m_surface;
    OwnerLink m_owner;
    BitmapLoader m_loader;
};

}  // namespace controls
