// Drag and drop: the selection dragged out of the grid, and text dropped on it.
#include "controls/grid/CGridCtrl.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QStyleHints>

namespace controls {

namespace {

uint32_t EffectOf(uint32_t keyState) { return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE; }

bool HasText(const QMimeData* data) { return data && data->hasText(); }

}  // namespace

void CGridCtrl::EndPress()
{
    m_bLMouseButtonDown = false;
    m_bCaptured = false;
    m_SelectionTimer.stop();
    m_nTimerID = 0;
    m_MouseMode = MOUSE_NOTHING;
    viewport()->setCursor(Qt::ArrowCursor);
}

void CGridCtrl::OnBeginDrag()
{
    if (!m_bAllowDragAndDrop)
        return;
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    if ((m_PointerPos - m_LeftClickDownPoint).manhattanLength() < distance)
        return;
    std::unique_ptr<QMimeData> data = CopySelectionToDataSource();
    if (!data)
        return;
    const QList<CCellID> source = m_SelectedCellMap.values();
    m_MouseMode = MOUSE_DRAGGING;
    m_LastPasted = CCellRange();
    const uint32_t effect = DoDragDrop(data.release());
    EndPress();  // the drag took the button's release
    if (effect != DROPEFFECT_MOVE)
        return;
    // A move empties the cells it came from, except those a drop onto this
    // grid has just written.
    for (const CCellID& cell : source)
        if (!m_LastPasted.InRange(cell))
            ReplaceCellText(cell.row, cell.col, QString());
}

uint32_t CGridCtrl::DoDragDrop(QMimeData* data)
{
    auto* drag = new QDrag(this);  // Qt deletes it when the drag ends
    drag->setMimeData(data);
    switch (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction)) {
    case Qt::MoveAction: return DROPEFFECT_MOVE;
    case Qt::CopyAction: return DROPEFFECT_COPY;
    default: return DROPEFFECT_NONE;
    }
}

// The drop mark is the row mark drawn at the next paint of its row.
void CGridCtrl::SetDropMark(const CCellID& cell, bool on)
{
    if (!IsValid(cell))
        return;
    const uint32_t state = GetItemState(cell.row, cell.col);
    if (((state & CELL_DROPHILITED) != 0) == on)
        return;
    SetItemState(cell.row, cell.col, on ? state | CELL_DROPHILITED : state & ~CELL_DROPHILITED);
    InvalidateRow(cell.row);
}

uint32_t CGridCtrl::OnDragEnter(const QMimeData* data, uint32_t keyState, QPoint point)
{
    m_LastDragOverCell = GetCellFromPt(point, false);
    if (!m_bAllowDragAndDrop || !HasText(data) || !IsValid(m_LastDragOverCell) ||
        !IsCellEditable(m_LastDragOverCell.row, m_LastDragOverCell.col))
        return DROPEFFECT_NONE;
    SetDropMark(m_LastDragOverCell, true);
    return EffectOf(keyState);
}

uint32_t CGridCtrl::OnDragOver(const QMimeData* data, uint32_t keyState, QPoint point)
{
    const CCellID cell = GetCellFromPt(point, false);
    if (m_nRowDragMode == 1) {
        if (!IsValid(cell) || cell.row < m_nFixedRows || cell.col < m_nFixedCols) {
            OnDragLeave();
            return DROPEFFECT_NONE;
        }
    } else {
        if (!m_bAllowDragAndDrop || !IsEditable() || !HasText(data))
            return DROPEFFECT_NONE;
        if (!IsValid(cell)) {
            OnDragLeave();
            return DROPEFFECT_NONE;
        }
        if (!IsCellEditable(cell.row, cell.col))
            return DROPEFFECT_NONE;
    }
    if (cell != m_LastDragOverCell)
        SetDropMark(m_LastDragOverCell, false);
    m_LastDragOverCell = cell;
    SetDropMark(cell, true);  // also back on a cell the pointer left and came back to
    return EffectOf(keyState);
}

void CGridCtrl::OnDragLeave() { SetDropMark(m_LastDragOverCell, false); }

bool CGridCtrl::OnDrop(const QMimeData* data, uint32_t /*effect*/, QPoint point)
{
    m_MouseMode = MOUSE_NOTHING;
    OnDragLeave();  // the mark goes whether the drop is taken or not
    if (!m_bAllowDragAndDrop)
        return false;
    const CCellID cell = GetCellFromPt(point, false);
    return PasteFromDataObject(cell.row, cell.col, data, true);
}

}  // namespace controls
