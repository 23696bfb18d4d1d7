/*
 * Keeps one line of text and its place on an owner widget. Text and visibility changes only ask
 * the owner to update the affected area; the pixels change when the owner's paint handler calls
 * Draw.
 */
#include "controls/COverlayText.h"

#include <QFontMetrics>
#include <QPainter>

namespace controls {

// Stores the rectangle without asking for a repaint of the old or new place.
void COverlayText::SetRect(int x, int y, int width, int height) { m_rect = QRect(x, y, width, height); }

QRect COverlayText::TextBounds(const QString& text) const
{
    // The owner pointer is a QPointer, so it turns null once the owner is destroyed; Extent is
    // then just the rectangle.
    if (!m_pOwner || text.isEmpty())
        return {};
    const QFontMetrics fm(m_pOwner->font());
    // Italic and overhanging glyphs reach a little past their advance.
    const int overhang = fm.averageCharWidth() / 2 + 1;
    return QRect(m_rect.left(), m_rect.top(), fm.horizontalAdvance(text) + overhang, fm.height());
}

QRect COverlayText::Extent() const { return m_rect.united(TextBounds(m_strText)); }

void COverlayText::Invalidate(const QRect& area) const
{
    if (m_pOwner && !area.isEmpty())
        m_pOwner->update(area);
}

void COverlayText::Show(bool show)
{
    Invalidate(Extent());
    m_bVisible = show ? 1 : 0;
}

void COverlayText::SetText(const QString& text)
{
    // A longer old text must be cleared beyond the new one's end.
    const QRect old = Extent();
    m_strText = text;
    Invalidate(old.united(Extent()));
}

void COverlayText::Draw(QPainter& dc) const
{
    if (!m_bVisible || m_strText.isEmpty())
        return;
    if (m_pOwner)
        dc.setFont(m_pOwner->font());
    dc.setPen(ToQColor(m_crColor));
    const QFontMetrics fm(dc.font());
    // drawText takes the baseline, so the ascent is added to put the text's top at the rectangle's
    // top.
    dc.drawText(QPoint(m_rect.left(), m_rect.top() + fm.ascent()), m_strText);
}

}  // namespace controls
