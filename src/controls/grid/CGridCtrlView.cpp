// Scroll ranges and repaint requests.
#include "controls/grid/CGridCtrl.h"

#include <QScrollBar>

namespace controls {

// Calls do not nest: a single true ends any number of earlier false calls. The flag is set first
// because both catch-up calls test it.
void CGridCtrl::SetRedraw(bool allow)
{
    const bool wasAllowed = m_bAllowDraw;
    m_bAllowDraw = allow;
    if (allow && !wasAllowed) {
        ResetScrollBars();
        Refresh();
    }
}

void CGridCtrl::ResetScrollBars()
{
    // Done before the early return, so the stored top-left cell is dropped even while drawing is
    // off.
    m_idTopLeftCell = CCellID(-1, -1);
    const QSize client = viewport()->size();
    if (!m_bAllowDraw || client.isEmpty())
        return;
    // The area the cells would have without a horizontal bar (the vertical one always shows).
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    // Adding back a bar that is already showing makes the result independent of the current state.
    const int fullHeight = client.height() + ((m_nBarState & 1) ? barHeight : 0);
    const int fixedW = GetFixedColumnWidth();
    const int fixedH = GetFixedRowHeight();
    const int visibleW = client.width() - fixedW;
    int visibleH = fullHeight - fixedH;
    const int virtualW = GetVirtualWidth() - fixedW;
    const int virtualH = GetVirtualHeight() - fixedH;
    if (visibleW <= 0 || visibleH <= 0) {
        verticalScrollBar()->setEnabled(false);
        return;
    }
    // The horizontal bar is decided first because it takes height, which can in turn make vertical
    // scrolling necessary.
    if (visibleW < virtualW)
        visibleH -= barHeight;
    m_nVScrollMax = visibleH < virtualH ? virtualH - 1 : 0;
    m_nHScrollMax = visibleW < virtualW ? virtualW - 1 : 0;
    // Must be current before the policy changes below: that can resize the viewport and re-enter
    // this method through resizeEvent.
    m_nBarState = (m_nVScrollMax > 0 ? 2u : 0u) | (m_nHScrollMax > 0 ? 1u : 0u);
    // Qt's range ends at the last position that still shows a full page.
    const auto setBar = [](QScrollBar* bar, int max, int page) {
        bar->setPageStep(max > 0 ? page : 0);
        // For 1000 virtual and 300 visible pixels, max is 999 and the range ends at 700, where
        // pixels 700 to 999 fill the page.
        bar->setRange(0, max > 0 ? std::max(0, max - page + 1) : 0);
    };
    setBar(verticalScrollBar(), m_nVScrollMax, visibleH);
    verticalScrollBar()->setEnabled(m_nVScrollMax > 0);
    setBar(horizontalScrollBar(), m_nHScrollMax, visibleW);
    setHorizontalScrollBarPolicy(m_nHScrollMax > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// Repaints the whole viewport, not just the cell; the result tells whether a repaint was
// requested.
bool CGridCtrl::InvalidateCell(int row, int col)
{
    if (!m_bAllowDraw || !IsValid(row, col))
        return false;
    viewport()->update();
    return true;
}

void CGridCtrl::Refresh()
{
    if (m_bAllowDraw)
        viewport()->update();
}

// Keeps no highlight state; it only requests a repaint.
bool CGridCtrl::HighlightRow(int row, int col)
{
    return InvalidateCell(row, col);
}

void CGridCtrl::resizeEvent(QResizeEvent* event)
{
    WinInputWidget<QAbstractScrollArea>::resizeEvent(event);
    ResetScrollBars();
}

} // namespace controls
