// Painting of the bitmap slider, always through an off-screen buffer.
#include "controls/CBitmapSlider.h"

#include "controls/CMemDC.h"
#include "controls/base/WinDraw.h"

#include <QPainter>

namespace controls {

void CBitmapSlider::paintEvent(QPaintEvent*)
{
    OnPaint();
    QPainter p(this);
    m_surface.Present(p);
}

void CBitmapSlider::OnPaint()
{
    m_surface.Resize(size());
    const COLORREF background = FromQColor(palette().color(backgroundRole()));
    CMemDC mem(&m_surface.Image(), &m_rect, m_bTransparentChannel, background);
    QImage& dc = mem.Bitmap();
    if (dc.isNull())
        return;
    if (m_bFocusRect && (m_bTransparentChannel || !m_bChannel)) {
        XorFocusRect(dc, m_rect);  // takes the old frame away; an opaque channel covers it anyway
        m_bFocusRect = false;
    }
    // The old thumb goes before the channel is drawn: restoring it afterwards would
    // bring back the old active part wherever the thumb used to be.
    RestoreThumbBackground(dc);
    if (m_bChannel)
        DrawChannel(dc);
    if (m_bThumb)
        DrawThumb(dc);
    if (m_bDrawFocusRect && m_bFocus && m_bEnable) {
        XorFocusRect(dc, m_rect);
        m_bFocusRect = true;
    }
}

void CBitmapSlider::DrawChannel(QImage& dc) const
{
    if (!m_bChannelActive) {
        DrawBitmapPart(dc, 0, 0, m_nWidth, m_nHeight, m_bmChannel, 0, 0, m_bTransparentChannel);
        return;
    }
    const int px = PosToPixel(m_nPos);
    DrawBitmapPart(dc, px, 0, m_nWidth - px, m_nHeight, m_bmChannel, px, 0, m_bTransparentChannel);
    DrawBitmapPart(dc, 0, 0, px, m_nHeight, m_bmChannelActive, 0, 0, m_bTransparentChannel);
}

void CBitmapSlider::RestoreThumbBackground(QImage& dc)
{
    if (m_nThumbBgX == -1)
        return;
    QPainter p(&dc);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(m_nThumbBgX, m_nThumbBgY, m_bmThumbBg);
    m_nThumbBgX = m_nThumbBgY = -1;
}

void CBitmapSlider::DrawThumb(QImage& dc)
{
    const MaskedBitmap& image = (m_bThumbActive && m_bDragging) ? m_bmThumbActive : m_bmThumb;
    const int x = PosToPixel(m_nPos) - m_nThumbWidth / 2;
    const int y = 0;
    if (m_bTransparentChannel || !m_bChannel) {
        // Kept so the next paint can take this thumb away over a see-through channel.
        m_bmThumbBg = dc.copy(x, y, m_nThumbWidth, m_nThumbHeight);
        m_nThumbBgX = x;
        m_nThumbBgY = y;
    }
    DrawBitmapPart(dc, x, y, m_nThumbWidth, m_nThumbHeight, image, 0, 0, m_bTransparentThumb);
}

}  // namespace controls
