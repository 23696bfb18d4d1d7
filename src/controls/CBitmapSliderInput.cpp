// Mouse and keys of the bitmap slider.
#include "controls/CBitmapSlider.h"

#include <algorithm>
#include <cstdlib>

namespace controls {

void CBitmapSlider::PostPosition(uint32_t msg) const { m_owner.Post(msg, static_cast<uintptr_t>(m_id), m_nPos); }

void CBitmapSlider::OnLButtonDown(uint32_t flags, QPoint point)
{
    if (!m_bEnable)
        return;
    setFocus(Qt::MouseFocusReason);  // the press itself keeps the mouse until release
    m_bDragging = true;
    const int d = point.x() - PosToPixel(m_nPos);
    // A press on the thumb keeps its grab point; elsewhere the centre jumps to the press.
    m_nMouseOffset = std::abs(d) <= m_nThumbWidth / 2 ? d : 0;
    OnMouseMove(flags, point);
    update();
}

void CBitmapSlider::OnMouseMove(uint32_t, QPoint point)
{
    if (!m_bDragging || !m_bEnable)
        return;
    int px = point.x() - m_nMouseOffset;
    px = std::max(px, m_nThumbWidth / 2);
    px = std::min(px, m_nWidth - m_nThumbWidth / 2);
    // Only a real move is reported: pixels within one position's step leave the
    // thumb where it is.
    const int pos = PixelToPos(px);
    if (px == PosToPixel(m_nPos) || pos == m_nPos)
        return;
    SetPos(pos);
    PostPosition(WM_SLIDER_MOVING);
}

void CBitmapSlider::OnLButtonUp(uint32_t, QPoint)
{
    if (!m_bEnable)
        return;
    m_bDragging = false;
    update();
    PostPosition(WM_SLIDER_MOVED);
}

void CBitmapSlider::OnKeyDown(uint32_t vk, uint32_t, uint32_t)
{
    if (!m_bEnable)
        return;
    int pos = m_nPos;
    switch (vk) {
    case VK_PRIOR: pos -= m_nPage; break;
    case VK_NEXT: pos += m_nPage; break;
    case VK_END: pos = m_nMax; break;
    case VK_HOME: pos = m_nMin; break;
    case VK_RIGHT:
    case VK_DOWN: pos += 1; break;
    case VK_LEFT:
    case VK_UP: pos -= 1; break;
    default: return;
    }
    SetPos(pos);
    PostPosition(WM_SLIDER_MOVED);
}

void CBitmapSlider::OnSetFocus()
{
    m_bFocus = true;
    update();
}

void CBitmapSlider::OnKillFocus()
{
    m_bFocus = false;
    update();
}

}  // namespace controls
