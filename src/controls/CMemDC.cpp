/*
 * Prepares an off-screen buffer on construction and writes it back on destruction, so the target
 * image must outlive the object.
 */
#include "controls/CMemDC.h"

#include <QPainter>

namespace controls {

CMemDC::CMemDC(QImage* target, const WinRect* area, bool copyBackground, COLORREF background) : m_target(target)
{
    Q_ASSERT(target);
    if (!target)
        return;
    m_area = area ? *area : WinRect::FromQRect(target->rect());
    if (m_area.IsEmpty())
        return;
    if (copyBackground) {
        m_bitmap = target->copy(m_area.ToQRect());  // parts outside the target come out transparent
        return;
    }
    m_bitmap = QImage(m_area.Width(), m_area.Height(), QImage::Format_ARGB32_Premultiplied);
    m_bitmap.fill(ToQColor(background));
}

CMemDC::CMemDC(QImage* target, COLORREF background) : CMemDC(target, nullptr, false, background) {}

CMemDC::~CMemDC()
{
    // A null target or an empty area leaves no buffer, and the target stays untouched.
    if (!m_target || m_bitmap.isNull())
        return;
    QPainter p(m_target);
    // Source mode replaces the target's pixels, transparent ones included, instead of blending
    // over them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(Origin(), m_bitmap);
}

}  // namespace controls
