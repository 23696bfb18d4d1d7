/*
 * Keeps a slider's bitmaps, range and position, and converts between positions and pixels. The
 * channel sources stay unscaled; ApplyChannelSize makes the scaled copies from them whenever the
 * size changes. PosToPixel and PixelToPos rely on the control width it records and on the thumb
 * width set by SetThumbBitmaps.
 */
#include "controls/CBitmapSlider.h"

#include "controls/SkinBitmaps.h"

#include <algorithm>

namespace controls {

CBitmapSlider::CBitmapSlider(QWidget* parent, int controlId)
    : WinInputWidget<QWidget>(parent), m_id(controlId), m_loader(&LoadSkinBitmap)
{
    // Focus comes by click only; the Tab key passes the slider by.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

bool CBitmapSlider::LoadMasked(unsigned id, bool transparent, COLORREF key, int x, int y, MaskedBitmap& out) const
{
    // Cleared first, so that a failed load leaves `out` empty instead of holding its earlier
    // bitmap.
    out.Clear();
    out.image = m_loader ? m_loader(id) : QImage();
    if (out.image.isNull())
        return false;
    out.image = out.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (transparent)
        BuildMask(out, key, x, y);
    return true;
}

bool CBitmapSlider::SetChannelBitmaps(unsigned channel, unsigned active, bool transparent, COLORREF key, int x, int y)
{
    if (channel == 0) {
        m_bChannel = false;
        m_bmChannelSrc.Clear();
        m_bmChannelActiveSrc.Clear();
        m_bmChannel.Clear();
        m_bmChannelActive.Clear();
        return true;
    }
    // A failed load leaves the channel empty (not the old one) until it is set again.
    m_bmChannel.Clear();
    m_bmChannelActive.Clear();
    m_bmChannelActiveSrc.Clear();
    if (!LoadMasked(channel, transparent, key, x, y, m_bmChannelSrc))
        return false;
    if (active != 0 && !LoadMasked(active, transparent, key, x, y, m_bmChannelActiveSrc)) {
        // Both images or neither: a channel is not kept without the active one that was asked for.
        m_bmChannelSrc.Clear();
        return false;
    }
    m_bChannelActive = active != 0;
    Q_ASSERT(!m_bChannelActive || m_bmChannelActiveSrc.image.size() == m_bmChannelSrc.image.size());
    resize(m_bmChannelSrc.image.size());
    m_bTransparentChannel = transparent;
    m_bChannel = true;
    // Called directly because resize() sends no event when the size is unchanged and delays it
    // while the widget is hidden; the scaled copies cleared above would stay empty.
    ApplyChannelSize();
    return true;
}

bool CBitmapSlider::SetThumbBitmaps(unsigned thumb, unsigned pressed, bool transparent, COLORREF key, int x, int y)
{
    if (thumb == 0) {
        m_bThumb = false;
        m_bmThumb.Clear();
        m_bmThumbActive.Clear();
        m_bmThumbBg = QImage();
        m_nThumbBgX = m_nThumbBgY = -1;
        return true;
    }
    m_bmThumbActive.Clear();
    if (!LoadMasked(thumb, transparent, key, x, y, m_bmThumb))
        return false;
    if (pressed != 0 && !LoadMasked(pressed, transparent, key, x, y, m_bmThumbActive)) {
        m_bmThumb.Clear();
        return false;
    }
    m_bThumbActive = pressed != 0;
    m_nThumbWidth = m_bmThumb.image.width();
    m_nThumbHeight = m_bmThumb.image.height();
    // PosToPixel needs m_nWidth; while no channel is set, it is taken from the widget here.
    if (!m_bChannel)
        ApplyChannelSize();
    Q_ASSERT(!m_bThumbActive || m_bmThumbActive.image.size() == m_bmThumb.image.size());
    m_bTransparentThumb = transparent;
    m_bThumb = true;
    return true;
}

void CBitmapSlider::ApplyChannelSize()
{
    // The channel follows the control's real size, so a layout that widens the
    // slider stretches the track instead of leaving it short.
    m_rect = WinRect::FromXywh(0, 0, width(), height());
    m_nWidth = width();
    m_nHeight = height();
    // Scaled from the source and not from the last copy, so repeated resizing does not add up
    // losses.
    m_bmChannel = ScaledTo(m_bmChannelSrc, size());
    m_bmChannelActive = ScaledTo(m_bmChannelActiveSrc, size());
    m_bmThumbBg = QImage();
    m_nThumbBgX = m_nThumbBgY = -1;
}

void CBitmapSlider::OnSize(QSize)
{
    ApplyChannelSize();
    update();
}

// Call this before SetPos, which clamps to the limits in force at that moment; m_nPos is left as
// it is here.
void CBitmapSlider::SetRange(int min, int max, bool redraw)
{
    m_nMin = min;
    m_nMax = max;
    if (redraw)
        update();
}

// Returns the previous page size.
int CBitmapSlider::SetPageSize(int page) { return std::exchange(m_nPage, page); }

int CBitmapSlider::SetPos(int pos)
{
    // The lower limit is applied last, so it wins should min exceed max. With a range of 0..100,
    // 130 becomes 100.
    m_nPos = std::max(std::min(pos, m_nMax), m_nMin);
    update();
    return PosToPixel(m_nPos);
}

void CBitmapSlider::Enable(bool enable)
{
    m_bEnable = enable;
    if (!enable)
        m_bDragging = false;
    update();
}

void CBitmapSlider::SetDrawFocusRect(bool draw, bool redraw)
{
    m_bDrawFocusRect = draw;
    if (redraw)
        update();
}

// Gives the x of the thumb's centre. With width 200, thumb 20 and range 0..100, position 50 lies
// at 0.5 * 180 + 10 = 100.
int CBitmapSlider::PosToPixel(int pos) const
{
    const int travel = m_nWidth - m_nThumbWidth;
    // An empty range would divide by zero, and a thumb as wide as the control cannot move; both
    // rest at the left end.
    if (m_nMax == m_nMin || travel <= 0)
        return m_nThumbWidth / 2;
    const double ratio = static_cast<double>(pos - m_nMin) / (m_nMax - m_nMin);
    return static_cast<int>(ratio * travel) + m_nThumbWidth / 2;
}

// Inverse of PosToPixel, but unclamped and cut towards zero. In the same example pixel 100 gives
// 50 and pixel 0 gives -5, so a caller needs SetPos to bring it into range. Position 33 maps to
// pixel 69 and comes back as 32.
int CBitmapSlider::PixelToPos(int px) const
{
    const int travel = m_nWidth - m_nThumbWidth;
    if (m_nMax == m_nMin || travel <= 0)
        return m_nMin;
    const double along = static_cast<double>(px - m_nThumbWidth / 2) / travel;
    return static_cast<int>(m_nMin + along * (m_nMax - m_nMin));
}

}  // namespace controls
