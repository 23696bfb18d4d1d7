// Scroll ranges, the scroll handlers and keeping a cell in view. The grid
// scrolls in pixels of non-fixed rows and columns and repaints by
// invalidation; the fixed rows and columns never move.
#include "controls/grid/CGridCtrl.h"
#include "controls/grid/GridTrace.h"

#include "controls/base/ScrollClamp.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <climits>

namespace controls {

// Works out the scroll ranges from the grid's size and moves the view along one shared path for
// both directions. Axis gathers the figures of one direction, and OnScroll uses them to turn a
// scroll code into a new pixel position. Bar actions and wheel notches reach it through OnHScroll
// and OnVScroll. SetScrollPosition applies the position and drops the cached top-left cell, which
// is then found afresh. ResetScrollBars must have set the maxima for the current size before
// positions are checked against them.
struct CGridCtrl::ScrollAxis {
    QScrollBar* bar;
    // Refers to the grid's own heights or widths, so an axis is for use within one call and not
    // for keeping.
    const std::vector<int>& sizes;
    int fixedCount;
    int count;
    int fixedSize;
    int clientSize;
    // The last pixel of the scrolling content, which lies beyond the last position the bar can
    // take.
    int max;
    // A row or column index, not a pixel, taken before the scroll so that the handler can compare
    // afterwards.
    int topLeft;
};

CGridCtrl::ScrollAxis CGridCtrl::Axis(bool vertical)
{
    const CCellID topLeft = GetTopLeftNonFixedCell();
    const QSize client = viewport()->size();
    if (vertical)
        return {verticalScrollBar(), m_arRowHeights,  m_nFixedRows,  m_nRows,
                GetFixedRowHeight(), client.height(), m_nVScrollMax, topLeft.row};
    return {horizontalScrollBar(), m_arColWidths,  m_nFixedCols,  m_nCols,
            GetFixedColumnWidth(), client.width(), m_nHScrollMax, topLeft.col};
}

void CGridCtrl::ResetScrollBars()
{
    // Dropped ahead of the early returns, so a size change never leaves an old cell in the cache.
    m_idTopLeftCell = CCellID(-1, -1);
    const QSize client = viewport()->size();
    if (!m_bAllowDraw || client.isEmpty())
        return;
    // The vertical bar always takes its place, so only the horizontal one
    // gives back its room when it is on.
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    // Height as it would be with no horizontal bar: a viewport of 300 with a 16 pixel bar showing
    // counts as 316. The result is then the same whether the bar is on or off at this moment.
    const int fullHeight = client.height() + ((m_nBarState & SB_HORZ_BIT) ? barHeight : 0);
    const int fixedW = GetFixedColumnWidth();
    const int fixedH = GetFixedRowHeight();
    // The fixed cells fill the viewport and nothing is left to scroll.
    if (client.width() <= fixedW || fullHeight <= fixedH) {
        m_nBarState = 0;
        verticalScrollBar()->setEnabled(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return;
    }
    const int visibleW = client.width() - fixedW;
    int visibleH = fullHeight - fixedH;
    const int virtualW = GetVirtualWidth() - fixedW;
    const int virtualH = GetVirtualHeight() - fixedH;
    if (visibleW < virtualW)
        visibleH -= barHeight;
    // The maximum is the last pixel, counted from 0. With 1000 pixels of rows and 300 visible it
    // is 999, and the bar's range ends at 700, where the last page begins.
    m_nVScrollMax = visibleH < virtualH ? virtualH - 1 : 0;
    m_nHScrollMax = visibleW < virtualW ? virtualW - 1 : 0;
    Q_ASSERT(m_nVScrollMax < INT_MAX && m_nHScrollMax < INT_MAX);
    m_nBarState = (m_nVScrollMax > 0 ? SB_VERT_BIT : 0u) | (m_nHScrollMax > 0 ? SB_HORZ_BIT : 0u);
    // Qt's range ends at the last position that still shows a whole page,
    // where a Windows bar with the same maximum and page would stop.
    const auto setBar = [](QScrollBar* bar, int max, int page) {
        bar->setPageStep(max > 0 ? page : 0);
        bar->setRange(0, max > 0 ? ClampScrollPos(INT_MAX, 0, max, page) : 0);
    };
    setBar(horizontalScrollBar(), m_nHScrollMax, visibleW);
    setHorizontalScrollBarPolicy(m_nHScrollMax > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setBar(verticalScrollBar(), m_nVScrollMax, visibleH);
    // The vertical bar is disabled rather than hidden, so the viewport keeps its width and
    // visibleW holds.
    verticalScrollBar()->setEnabled(m_nVScrollMax > 0);
}

// Refuses positions beyond the maximum or below -1; -1 itself passes and ends up at 0. True means
// the position was accepted, not that the view moved, so OnScroll compares positions itself.
bool CGridCtrl::SetScrollPosition(int bar, int pos, bool /*redraw*/)
{
    qCDebug(lcGrid, "SetFocusCell: nBar = %d, nPos = %d, m_nVScrollMax =%d)", bar, pos, m_nVScrollMax);
    if (bar == SB_VERT && (pos > m_nVScrollMax || pos < -1))
        return false;
    if (bar == SB_HORZ && (pos > m_nHScrollMax || pos < -1))
        return false;
    m_idTopLeftCell = CCellID(-1, -1);
    QScrollBar* scrollBar = bar == SB_VERT ? verticalScrollBar() : bar == SB_HORZ ? horizontalScrollBar() : nullptr;
    if (!scrollBar)
        return false;
    scrollBar->setValue(pos);  // clamps to the last position that shows a whole page
    return true;
}

int CGridCtrl::GetScrollPosition(int bar, bool track) const
{
    const QScrollBar* scrollBar = bar == SB_VERT   ? verticalScrollBar()
                                  : bar == SB_HORZ ? horizontalScrollBar()
                                                   : nullptr;
    if (!scrollBar)
        return 0;
    // While a bar action is being handled the slider may already be ahead of the value; track asks
    // for the slider.
    return track ? scrollBar->sliderPosition() : scrollBar->value();
}

void CGridCtrl::InvalidateScrollingArea(bool vertical)
{
    // A vertical scroll leaves out the fixed rows but includes the fixed columns, whose cells move
    // along with their rows. A horizontal scroll is the mirror of this.
    WinRect area = WinRect::FromQRect(viewport()->rect());
    if (vertical)
        area.top = GetFixedRowHeight();
    else
        area.left = GetFixedColumnWidth();
    InvalidateRect(area);
}

void CGridCtrl::OnHScroll(uint32_t code) { OnScroll(false, code); }
void CGridCtrl::OnVScroll(uint32_t code) { OnScroll(true, code); }

void CGridCtrl::OnScroll(bool vertical, uint32_t code)
{
    // The editor and the tip were placed for the old position.
    EndEditing();
    HideTitleTip();
    const int bar = vertical ? SB_VERT : SB_HORZ;
    const ScrollAxis axis = Axis(vertical);
    const int pos = GetScrollPosition(bar);
    if (code > SB_BOTTOM)
        return;
    // Tells whether the view really moved, after the bar has clamped the position.
    const auto moveTo = [&](int newPos) {
        SetScrollPosition(bar, newPos, true);
        return GetScrollPosition(bar) != pos;
    };
    const int page = axis.clientSize - axis.fixedSize;
    switch (code) {
    case SB_LINEUP:
        if (pos > 0 && axis.topLeft > axis.fixedCount) {
            // Rows or columns of size 0 are passed over, as a step by one of them would not move
            // the view. With row 6 on top, rows 4 and 5 hidden and row 3 being 20 high, the step
            // is 20 pixels.
            int index = axis.topLeft - 1;
            while (index > axis.fixedCount && axis.sizes[index] == 0)
                --index;
            moveTo(std::max(0, pos - axis.sizes[index]));
            InvalidateScrollingArea(vertical);
        }
        break;
    case SB_LINEDOWN:
        if (pos < axis.max && axis.topLeft < axis.count) {
            int index = axis.topLeft;
            // Stopping at the last index keeps the lookup inside sizes even if the remaining ones
            // are all 0.
            while (index < axis.count - 1 && axis.sizes[index] == 0)
                ++index;
            // At the end of the range this test matters: with the maximum at 999 and the bar
            // stopped at 700, a step to 720 is clamped back to 700 and nothing is repainted.
            if (moveTo(pos + axis.sizes[index]))
                InvalidateScrollingArea(vertical);
        }
        break;
    case SB_PAGEUP:
        if (pos > 0) {
            moveTo(std::max(0, pos - page));
            InvalidateScrollingArea(vertical);
        }
        break;
    case SB_PAGEDOWN:
        if (pos < axis.max) {
            moveTo(std::min(axis.max, pos + page));
            InvalidateScrollingArea(vertical);
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        moveTo(GetScrollPosition(bar, true));
        const CCellID after = GetTopLeftNonFixedCell();
        // A slider move that keeps the same first row or column asks for no repaint.
        if ((vertical ? after.row : after.col) != axis.topLeft)
            InvalidateScrollingArea(vertical);
        break;
    }
    case SB_TOP:
        if (pos > 0) {
            moveTo(0);
            Refresh();
        }
        break;
    case SB_BOTTOM:
        if (pos < axis.max) {
            moveTo(axis.max);
            Refresh();
        }
        break;
    default: break;
    }
}

void CGridCtrl::ConnectScrollBars()
{
    // Every user action on a bar goes through the handlers, which decide the
    // new position; the bar's own step is taken back first.
    const auto connectBar = [this](QScrollBar* bar, bool vertical) {
        QObject::connect(bar, &QAbstractSlider::actionTriggered, this,
                         [this, vertical](int action) { OnBarAction(vertical, action); });
    };
    connectBar(verticalScrollBar(), true);
    connectBar(horizontalScrollBar(), false);
}

void CGridCtrl::OnBarAction(bool vertical, int action)
{
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    uint32_t code = SB_ENDSCROLL;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    // A step is taken back so that the handler starts from the old position. A slider move is
    // left, because OnScroll reads its target from the slider.
    if (code != SB_THUMBTRACK)
        bar->setSliderPosition(bar->value());
    if (vertical)
        OnVScroll(code);
    else
        OnHScroll(code);
    // Qt sets the value from the slider position once this signal returns, so the slider must
    // agree with what the handler chose.
    bar->setSliderPosition(bar->value());
}

void CGridCtrl::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    // The handlers repaint what moved; only the cached top-left cell is stale.
    m_idTopLeftCell = CCellID(-1, -1);
}

void CGridCtrl::OnMouseWheel(uint32_t /*flags*/, int delta, QPoint /*point*/)
{
    const int d = static_cast<int16_t>(delta);
    const bool pages = m_nRowsPerWheelNotch == -1;
    // A change of direction drops what was left of the other way.
    if ((m_nWheelRemainder > 0 && d < 0) || (m_nWheelRemainder < 0 && d > 0))
        m_nWheelRemainder = 0;
    // Scaled by the rows per notch before dividing, so fine wheels add up. At 3 rows a notch, a
    // delta of 50 makes 150: one line now and 30 kept. Division rounds towards zero, so -50 gives
    // one line the other way and -30.
    m_nWheelRemainder += pages ? d : m_nRowsPerWheelNotch * d;
    const int n = m_nWheelRemainder / 120;
    m_nWheelRemainder -= n * 120;
    const uint32_t code = pages ? (n > 0 ? SB_PAGEUP : SB_PAGEDOWN) : (n > 0 ? SB_LINEUP : SB_LINEDOWN);
    // Each step is queued and runs from the event loop, and is dropped if the grid is destroyed
    // first.
    for (int i = 0; i < std::abs(n); ++i)
        QMetaObject::invokeMethod(
            this, [this, code] { OnVScroll(code); }, Qt::QueuedConnection);
}

void CGridCtrl::wheelEvent(QWheelEvent* event)
{
    OnMouseWheel(MouseFlagsFromQt(event->buttons(), event->modifiers()), event->angleDelta().y(),
                 event->position().toPoint());
    // Accepted even at the end of the range, so the wheel does not go on to scroll a parent.
    event->accept();
}

void CGridCtrl::resizeEvent(QResizeEvent* event)
{
    WinInputWidget<QAbstractScrollArea>::resizeEvent(event);
    OnSize();
}

void CGridCtrl::OnSize()
{
    // Turning the horizontal bar on or off resizes the viewport again, in
    // this grid or, through the layout, in another one.
    static bool inSize = false;
    // The nested call can be skipped for this grid, because ResetScrollBars already counts the
    // height the horizontal bar takes or gives back.
    if (inSize)
        return;
    m_DropTarget.Register(this);  // only the first call registers
    inSize = true;
    EndEditing();
    ResetScrollBars();
    inSize = false;
}

void CGridCtrl::EnsureVisible(int row, int col)
{
    if (!m_bAllowDraw)
        return;
    // QPointer turns null if the widget is destroyed while scrolling, and the focus is then left
    // alone.
    QPointer<QWidget> focus = QApplication::focusWidget();
    const auto restoreFocus = [&] {
        if (focus)
            focus->setFocus();
    };
    // Taken once, then one line step is sent for each column or row with a size between the
    // visible range and the target. If column 5 is the last visible, the target is 8 and 7 is
    // hidden, that makes two steps.
    const CCellRange visible = GetVisibleNonFixedCellRange();
    for (int c = visible.GetMaxCol() + 1; c <= col; ++c)
        if (GetColumnWidth(c) > 0)
            SendHScroll(SB_LINERIGHT);
    for (int c = visible.GetMinCol() - 1; c >= col; --c)
        if (GetColumnWidth(c) > 0)
            SendHScroll(SB_LINELEFT);
    for (int r = visible.GetMaxRow() + 1; r <= row; ++r)
        if (GetRowHeight(r) > 0)
            SendVScroll(SB_LINEDOWN);
    for (int r = visible.GetMinRow() - 1; r >= row; --r)
        if (GetRowHeight(r) > 0)
            SendVScroll(SB_LINEUP);
    WinRect rect;
    if (!GetCellRect(row, col, &rect)) {
        restoreFocus();
        return;
    }
    const QSize client = viewport()->size();
    // The cell may still be cut off at the far edge. Scrolling stops once it starts at the fixed
    // columns, since a cell wider than the view cannot fit.
    while (rect.right > client.width() && rect.left > GetFixedColumnWidth() && (m_nBarState & SB_HORZ_BIT)) {
        const int before = rect.left;
        SendHScroll(SB_LINERIGHT);
        // Without this test a bar at its end would keep the loop running for ever.
        if (!GetCellRect(row, col, &rect) || rect.left == before)
            break;
    }
    while (rect.bottom > client.height() && rect.top > GetFixedRowHeight() && (m_nBarState & SB_VERT_BIT)) {
        const int before = rect.top;
        SendVScroll(SB_LINEDOWN);
        if (!GetCellRect(row, col, &rect) || rect.top == before)
            break;
    }
    restoreFocus();
}

}  // namespace controls
