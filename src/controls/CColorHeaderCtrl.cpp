/*
 * Paints the header of the colour list one section at a time, as Qt asks for them. Sections not
 * marked by SetOwnerDraw stay with QHeaderView; marked ones go through DrawItem, which fills,
 * edges and labels them from the stored colours. The setters store their value and repaint the
 * viewport, so the order in which they are called does not matter.
 */
#include "controls/CColorHeaderCtrl.h"

#include "controls/FillGradient.h"
#include "controls/base/SysColors.h"
#include "controls/base/WinDraw.h"

#include <QPainter>

namespace controls {

CColorHeaderCtrl::CColorHeaderCtrl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent),
      m_crGradientTop(GetSysColor(COLOR_3DDKSHADOW)),
      m_crGradientBottom(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_crEdgeLight(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_crEdgeDark(GetSysColor(COLOR_3DDKSHADOW))
{
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CColorHeaderCtrl::SetGradientColors(COLORREF top, COLORREF bottom)
{
    // Nothing in the class clears this flag again: from here on a fill colour is stored but not
    // shown.
    m_bGradient = 1;
    m_crGradientTop = top;
    m_crGradientBottom = bottom;
    viewport()->update();
}

void CColorHeaderCtrl::SetOwnerDraw(int logicalIndex, bool ownerDraw)
{
    if (ownerDraw)
        m_ownerDraw.insert(logicalIndex);
    else
        m_ownerDraw.remove(logicalIndex);
    viewport()->update();
}

QSize CColorHeaderCtrl::sizeHint() const
{
    // The view lays its rows out below this height, so the rows start 25 pixels down.
    return QSize(QHeaderView::sizeHint().width(), m_nHeight);
}

void CColorHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!IsOwnerDraw(logicalIndex)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // DrawItem changes the pen and narrows the clip; without the restore both would carry over to
    // whatever is painted next.
    painter->save();
    DrawItem(*painter, WinRect::FromQRect(rect), logicalIndex);
    painter->restore();
}

void CColorHeaderCtrl::DrawItem(QPainter& p, const WinRect& r, int index) const
{
    const QString text = model() ? model()->headerData(index, orientation()).toString().left(256) : QString();
    if (m_bGradient) {
        FillGradient(p, &r, m_crGradientTop, m_crGradientBottom);
        DrawLineTo(p, {r.right, r.top}, {r.left, r.top}, m_crEdgeLight);
        DrawLineTo(p, {r.left, r.top}, {r.left, r.bottom}, m_crEdgeLight);
        DrawLineTo(p, {r.right, r.top}, {r.right, r.bottom}, m_crEdgeDark);
        DrawLineTo(p, {r.right, r.bottom}, {r.left, r.bottom}, m_crEdgeDark);
    } else {
        // The frame takes the pen the painter came with, so this has to run before the text colour
        // is set below.
        DrawRectangle(p, r, FromQColor(p.pen().color()), m_crFill);
    }
    // An item from x 100 to 180 gets its text from 105, 75 pixels wide, so the text area still
    // ends at the item's right edge.
    const QRect textRect(r.left + 5, r.top, r.Width() - 5, r.Height());
    p.setClipRect(textRect, Qt::IntersectClip);  // long texts are cut at the edge, no ellipsis
    p.setPen(ToQColor(m_crText));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

}  // namespace controls
