// The mouse: pressing, dragging a selection, releasing, double and right clicks.
#include "controls/grid/CGridCtrl.h"
#include "controls/grid/GridTrace.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimerEvent>

namespace controls {

// Turns presses, moves and releases of the mouse into selecting, editing, dragging and sizing.
// m_MouseMode carries the gesture: a hover may already have set a divider mode, the press picks
// the next mode from the cell, the keys and that hover, moves and the selection timer act on it,
// and the release completes it and normally returns to MOUSE_NOTHING. The cell and point of the
// press are kept so that later steps know where the gesture began. LosePress ends a press whose
// release does not arrive.
void CGridCtrl::OnLButtonDown(uint32_t flags, QPoint point)
{
    setFocus(Qt::MouseFocusReason);
    m_LeftClickDownPoint = point;
    m_PointerPos = point;
    m_bLMouseButtonDown = true;
    m_LeftClickDownCell = GetCellFromPt(point, true);
    if (!IsValid(m_LeftClickDownCell))
        return;
    const CCellID cell = m_LeftClickDownCell;
    // Shift keeps the earlier start cell, so the range grows from there to the pressed cell; with
    // no start cell yet, the focus cell serves as one.
    if (flags & MK_SHIFT) {
        if (!IsValid(m_SelectionStartCell))
            m_SelectionStartCell = m_idCurrentCell;
    } else {
        m_SelectionStartCell = cell;
    }
    EndEditing();
    if (CGridCellBase* gridCell = GetCell(cell.row, cell.col))
        gridCell->OnClickDown(PointInCell(cell, point));
    const bool inText = PointInCellText(cell, point);
    const bool ctrl = flags & MK_CONTROL;

    // A press on the text of the cell that already has the focus only arms the editor. OnLButtonUp
    // opens it, unless a move turns the press into a drag first.
    if (cell == m_idCurrentCell && !ctrl && inText && IsCellEditable(cell.row, cell.col)) {
        m_MouseMode = MOUSE_PREPARE_EDIT;
        return;
    }
    if (IsCellSelected(cell.row, cell.col)) {
        SetFocusCell(cell);
        SetClickedCell(cell.row, cell.col);
        // Ctrl on a selected cell takes it out of the selection. Without Shift the start cell was
        // just set to this same cell, so the cleared range is one cell, or one row in list mode.
        if (ctrl) {
            MoveFocusCell(cell.row, cell.col);
            SetClickedCell(cell.row, cell.col);
            if (m_bListMode)
                SelectRows(cell, true, false);
            else
                SelectCells(cell, true, false);
            return;
        }
        // The selection is left as it is, because the press may be the start of dragging it. If no
        // drag follows, OnLButtonUp drops the selection instead.
        if (m_bAllowDragAndDrop)
            m_MouseMode = MOUSE_PREPARE_DRAG;
    } else if (m_MouseMode != MOUSE_OVER_COL_DIVIDE && m_MouseMode != MOUSE_OVER_ROW_DIVIDE) {
        // MoveFocusCell and SetClickedCell ignore -1, so pressing a heading leaves both the focus
        // and the last clicked cell where they were.
        if (IsCellFixed(cell.row, cell.col)) {
            SetFocusCell(-1, -1);
            SetClickedCell(-1, -1);
        } else {
            SetFocusCell(cell);
            SetClickedCell(cell.row, cell.col);
        }
    }
    // OnLButtonUp stops the selection timer only when this is set, so it has to be set before the
    // timer can start below.
    m_bCaptured = true;

    // A press can come without a move before it, so the divider test is made here as well as in
    // TrackDivider.
    if (m_MouseMode == MOUSE_NOTHING) {
        if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) {
            viewport()->setCursor(Qt::SizeHorCursor);
            m_MouseMode = MOUSE_OVER_COL_DIVIDE;
        } else if (m_bAllowRowResize && MouseOverRowResizeArea(point)) {
            viewport()->setCursor(Qt::SizeVerCursor);
            m_MouseMode = MOUSE_OVER_ROW_DIVIDE;
        }
    }
    if (m_MouseMode == MOUSE_OVER_COL_DIVIDE) {
        BeginSizing(point, true);
    } else if (m_MouseMode == MOUSE_OVER_ROW_DIVIDE) {
        BeginSizing(point, false);
    } else if (m_MouseMode != MOUSE_PREPARE_DRAG) {
        SendMessageToParent(cell.row, cell.col, LVN_ITEMCHANGING);
        // With Ctrl the cells selected so far are remembered, and SetSelectedRange puts them back
        // at each step of the drag. Without Ctrl the map stays empty and the new range replaces
        // the old one.
        m_PrevSelectedCellMap.clear();
        if (ctrl)
            m_PrevSelectedCellMap = m_SelectedCellMap;
        CCellID pressed = cell;
        // Rows are tested first, so the corner where fixed rows and columns meet goes to
        // OnFixedRowClick, which selects everything there.
        if (cell.row < m_nFixedRows) {
            OnFixedRowClick(pressed);
        } else if (cell.col < m_nFixedCols) {
            OnFixedColumnClick(pressed);
        } else {
            // The mode must be set before OnSelecting, which chooses cells or whole rows by it.
            m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
            OnSelecting(cell);
            m_SelectionTimer.start(m_nTimerInterval, this);
            m_nTimerID = kSelectionTimerId;
        }
    }
    m_LastMousePoint = point;
}

void CGridCtrl::OnMouseMove(uint32_t flags, QPoint point)
{
    if (m_bLMouseButtonDown && !(flags & MK_LBUTTON) && m_MouseMode != MOUSE_DRAGGING)
        LosePress();  // the release went to another window
    // Stored before the bounds test, because OnTimer needs positions outside the viewport to know
    // which way to scroll.
    m_PointerPos = point;
    if (!viewport()->rect().contains(point) && m_MouseMode != MOUSE_DRAGGING)
        return;
    if (m_bLMouseButtonDown && m_MouseMode != MOUSE_NOTHING) {
        if (IsValid(m_LeftClickDownCell))
            DragSelection(point);
    } else {
        TrackDivider(point);
        ShowTitleTipAt(point);
    }
    m_LastMousePoint = point;
}

void CGridCtrl::DragSelection(QPoint point)
{
    switch (m_MouseMode) {
    case MOUSE_SELECT_COL:
    case MOUSE_SELECT_ROW:
    case MOUSE_SELECT_CELLS: {
        const CCellID cell = GetCellFromPt(point, true);
        // Moves within the focus cell change nothing, so the range is not rebuilt for each pixel.
        if (!IsValid(cell) || cell == m_idCurrentCell)
            return;
        OnSelecting(cell);
        const bool wholeLines = m_MouseMode == MOUSE_SELECT_COL || m_MouseMode == MOUSE_SELECT_ROW;
        // Selecting whole rows or columns may carry the focus over fixed cells, except in row 0.
        // MoveFocusCell then pushes it to the first scrolling cell: with two fixed rows, row 1
        // gives focus row 2.
        if ((!IsCellFixed(cell.row, cell.col) || wholeLines) && cell.row != 0)
            MoveFocusCell(cell.row, cell.col);
        return;
    }
    case MOUSE_SIZING_ROW:
        // The line is drawn inverted, so drawing it again at the last point takes it off before it
        // appears at the new one. Both points need the same clamping, and m_LastMousePoint may
        // change only after this.
        DrawSizingLine(ClampSizingPos(m_LastMousePoint.y(), false), false);
        DrawSizingLine(ClampSizingPos(point.y(), false), false);
        return;
    case MOUSE_SIZING_COL:
        DrawSizingLine(ClampSizingPos(m_LastMousePoint.x(), true), true);
        DrawSizingLine(ClampSizingPos(point.x(), true), true);
        return;
    case MOUSE_PREPARE_EDIT:
    case MOUSE_PREPARE_DRAG:
        // The first move also gives up a pending edit, as the release no longer finds
        // MOUSE_PREPARE_EDIT.
        m_MouseMode = MOUSE_PREPARE_DRAG;
        OnBeginDrag();
        return;
    default: return;
    }
}

// Sets the cursor only when the mode changes. Away from the dividers it resets whatever mode it
// finds to MOUSE_NOTHING, so it must not run while a press is selecting or sizing.
void CGridCtrl::TrackDivider(QPoint point)
{
    if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) {
        if (m_MouseMode != MOUSE_OVER_COL_DIVIDE) {
            viewport()->setCursor(Qt::SizeHorCursor);
            m_MouseMode = MOUSE_OVER_COL_DIVIDE;
        }
    } else if (m_bAllowRowResize && MouseOverRowResizeArea(point)) {
        if (m_MouseMode != MOUSE_OVER_ROW_DIVIDE) {
            viewport()->setCursor(Qt::SizeVerCursor);
            m_MouseMode = MOUSE_OVER_ROW_DIVIDE;
        }
    } else if (m_MouseMode != MOUSE_NOTHING) {
        viewport()->setCursor(Qt::ArrowCursor);
        m_MouseMode = MOUSE_NOTHING;
    }
}

void CGridCtrl::ShowTitleTipAt(QPoint point)
{
    if (m_MouseMode != MOUSE_NOTHING || !m_bTitleTips || !m_pTitleTip)
        return;
    const CCellID id = GetCellFromPt(point, true);
    CGridCellBase* cell = GetCell(id.row, id.col);
    if (!cell)
        return;
    cell->OnMouseOver();
    const QString tip = cell->GetTipText();
    WinRect rect;
    WinRect tipRect;
    if (tip.isEmpty() || cell->IsEditing() || !GetCellRect(id.row, id.col, &rect))
        return;
    // GetTipRect gets its own copy of the cell rectangle to work on, and Show receives both.
    tipRect = rect;
    if (!cell->GetTipRect(&tipRect) || !GetCellRect(id.row, id.col, &rect))
        return;
    m_pTitleTip->Show(tipRect, tip, 0, &rect, cell->GetFont(), m_crTTipTextClr, m_crTTipBackClr);
}

void CGridCtrl::OnLButtonUp(uint32_t /*flags*/, QPoint point)
{
    m_bLMouseButtonDown = false;
    if (m_bCaptured) {
        m_bCaptured = false;
        m_SelectionTimer.stop();
        m_nTimerID = 0;
    }
    const CCellID focus = m_idCurrentCell;
    CGridCellBase* focusCell = GetCell(focus.row, focus.col);
    switch (m_MouseMode) {
    case MOUSE_PREPARE_EDIT: OnEditCell(focus.row, focus.col, PointInCell(focus, point), VK_LBUTTON); break;
    // A release still in this mode was a plain click on the selection, so the selection goes.
    // ResetSelection does not move the focus, and the last notification therefore names the focus
    // cell.
    case MOUSE_PREPARE_DRAG:
        if (focusCell)
            focusCell->OnClick(PointInCell(focus, point));
        SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, NM_CLICK);
        SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, LVN_ITEMCHANGING);
        ResetSelection();
        SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, LVN_ITEMCHANGED);
        break;
    case MOUSE_SIZING_COL:
    case MOUSE_SIZING_ROW: {
        const bool columns = m_MouseMode == MOUSE_SIZING_COL;
        // When EndSizing returns false, the mode reset and the click command below are skipped.
        if (!EndSizing(point, columns))
            return;
        break;
    }
    default:
        SendMessageToParent(focus.row, focus.col, LVN_ITEMCHANGED);
        if (focusCell)
            focusCell->OnClick(PointInCell(focus, point));
        SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, NM_CLICK);
        break;
    }
    // TrackDivider leaves the cursor alone when the mode does not change, so mode and cursor are
    // put back together before it is asked.
    m_MouseMode = MOUSE_NOTHING;
    viewport()->setCursor(Qt::ArrowCursor);
    // Qt sends no move after a release: a pointer left resting on a divider
    // must find it again, or a double click there would not size the column.
    // The press took the title tip away; it comes back with the next move.
    if (viewport()->rect().contains(point))
        TrackDivider(point);
    if (IsValid(m_LeftClickDownCell))
        PostClickCommand();
}

void CGridCtrl::OnLButtonDblClk(uint32_t /*flags*/, QPoint point)
{
    qCDebug(lcGrid, "CGridCtrl::OnLButtonDblClk");
    const CCellID cell = GetCellFromPt(point, true);
    if (!IsValid(cell))
        return;
    // The release of the first click has left the divider mode set through TrackDivider, which is
    // how this click knows it is on a divider.
    if (m_MouseMode == MOUSE_OVER_COL_DIVIDE || m_MouseMode == MOUSE_OVER_ROW_DIVIDE) {
        AutoSizeDivider(point, cell, m_MouseMode == MOUSE_OVER_COL_DIVIDE);
        return;
    }
    if (m_MouseMode != MOUSE_NOTHING)
        return;
    const bool inText = PointInCellText(cell, point);
    const QPoint inCell = PointInCell(cell, point);
    const bool fixed = IsCellFixed(cell.row, cell.col);
    // The text of a scrolling cell opens the editor if the last press hit a cell; list mode does
    // not ask for that press.
    if (cell.row >= m_nFixedRows && IsValid(m_LeftClickDownCell) && cell.col >= m_nFixedCols && inText)
        OnEditCell(cell.row, cell.col, inCell, VK_LBUTTON);
    else if (m_bListMode && !fixed && inText)
        OnEditCell(cell.row, cell.col, inCell, VK_LBUTTON);
    if (CGridCellBase* gridCell = GetCell(cell.row, cell.col))
        gridCell->OnDblClick(inCell);
    SendMessageToParent(cell.row, cell.col, NM_DBLCLK);
    qCDebug(lcGrid, "CGridCtrl::SendMessageToParent");
}

void CGridCtrl::OnRButtonUp(uint32_t /*flags*/, QPoint point)
{
    const CCellID cell = GetCellFromPt(point, true);
    EndEditing();
    if (!IsValid(cell)) {
        SendMessageToParent(-1, -1, NM_RCLICK);
        return;
    }
    SetFocusCell(-1, -1);
    // The focus goes to the nearest scrolling cell while the owner hears the cell really clicked.
    // With one fixed row, a right click on row 0, column 3 focuses row 1, column 3 and reports row
    // 0.
    SetFocusCell(std::max(cell.row, m_nFixedRows), std::max(cell.col, m_nFixedCols));
    if (CGridCellBase* gridCell = GetCell(cell.row, cell.col))
        gridCell->OnRClick(PointInCell(cell, point));
    SendMessageToParent(cell.row, cell.col, NM_RCLICK);
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        OnRButtonUp(MouseFlagsFromQt(event->buttons(), event->modifiers()), event->position().toPoint());
    else
        WinInputWidget<QAbstractScrollArea>::mouseReleaseEvent(event);
}

void CGridCtrl::timerEvent(QTimerEvent* event)
{
    // Qt hands out its own timer number, so it is matched here and passed on as the grid's fixed
    // id.
    if (event->timerId() == m_SelectionTimer.timerId())
        OnTimer(kSelectionTimerId);
    else
        WinInputWidget<QAbstractScrollArea>::timerEvent(event);
}

void CGridCtrl::OnTimer(int id)
{
    if (id != kSelectionTimerId) {
        GRID_CHECK(id == kSelectionTimerId);
        return;
    }
    // The mouse is ours while the button is held, so the last point seen,
    // inside the window or not, is where the pointer is.
    const QPoint pt = m_PointerPos;
    const QRect client = viewport()->rect();
    const int fixedH = GetFixedRowHeight();
    const int fixedW = GetFixedColumnWidth();
    // The inner max keeps the upper bound at 0 for an empty viewport, since std::clamp needs
    // bounds in order.
    const int x = std::clamp(pt.x(), 0, std::max(client.width() - 1, 0));
    const int y = std::clamp(pt.y(), 0, std::max(client.height() - 1, 0));
    // The two directions are tested apart, so a pointer beyond a corner moves both ways in one
    // tick. With fixed rows 20 pixels high, a pointer at y 15 steps up and selects to the cell at
    // y 21, just below the headings.
    if (pt.y() > client.bottom()) {
        OnKeyDown(VK_DOWN, 1, 0);
        OnSelecting(GetCellFromPt({x, client.bottom()}, true));
    } else if (pt.y() < fixedH) {
        OnKeyDown(VK_UP, 1, 0);
        OnSelecting(GetCellFromPt({x, fixedH + 1}, true));
    }
    if (pt.x() > client.right()) {
        OnKeyDown(VK_RIGHT, 1, 0);
        OnSelecting(GetCellFromPt({client.right(), y}, true));
    } else if (pt.x() < fixedW) {
        OnKeyDown(VK_LEFT, 1, 0);
        OnSelecting(GetCellFromPt({fixedW + 1, y}, true));
    }
}

void CGridCtrl::OnCaptureChanged()
{
    // Stops the timer but keeps a selecting or sizing mode; only a drag under way is reset.
    // LosePress finishes the rest through EndPress.
    m_bCaptured = false;
    m_SelectionTimer.stop();
    m_nTimerID = 0;
    if (m_MouseMode == MOUSE_DRAGGING)
        m_MouseMode = MOUSE_NOTHING;
}

// Qt tells no window that it lost the mouse; these are the signs that a
// press will get no release here: the focus went to another window or a
// popup, the grid was hidden or disabled, or a move came without the button.
void CGridCtrl::LosePress()
{
    // Hiding and focus changes arrive without a press too, and must then leave the mode alone.
    if (!m_bLMouseButtonDown)
        return;
    OnCaptureChanged();
    if (m_bSizingLine) {
        m_bSizingLine = false;
        Refresh();  // the inverted line goes with a fresh paint
    }
    EndPress();
}

void CGridCtrl::focusOutEvent(QFocusEvent* event)
{
    WinInputWidget<QAbstractScrollArea>::focusOutEvent(event);
    // Focus moving to another widget of the same window has other reasons, and the press goes on.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        LosePress();
}

void CGridCtrl::hideEvent(QHideEvent* event)
{
    LosePress();
    WinInputWidget<QAbstractScrollArea>::hideEvent(event);
}

}  // namespace controls
