// The focus cell, the last clicked cell and the selected cells.
#include "controls/grid/CGridCtrl.h"
#include "controls/grid/GridTrace.h"

#include <QGuiApplication>

#include <algorithm>

namespace controls {

// Moves the focus and the last clicked cell and changes which cells are selected. Focus and
// selection are flags in each cell's state, changed through SetItemState, and the cells touched
// are invalidated for repainting. The selecting code ends in SetSelectedRange, which clears the
// old selection before it sets the new one.
CCellID CGridCtrl::SetFocusCell(int row, int col)
{
    qCDebug(lcGrid, "SetFocusCell: nRow = %d, nCol = %d, tmR = %d, tmC = %d)", row, col, m_nRows, m_nCols);
    if (row > m_nRows || col > m_nCols || row < -1 || col < -1)
        return CCellID(0, 0);
    return MoveFocusCell(row, col);
}

CCellID CGridCtrl::MoveFocusCell(int row, int col)
{
    // -1 means no move, so a caller passing -1 does not clear the focus.
    if (CCellID(row, col) == m_idCurrentCell || row == -1 || col == -1)
        return m_idCurrentCell;
    const CCellID previous = m_idCurrentCell;
    // Fixed cells never take the focus: with one fixed row, row 0 becomes row 1. If the grid has
    // nothing but fixed rows, that row does not exist, hence the IsValid test further down.
    m_idCurrentCell = CCellID(std::max(row, m_nFixedRows), std::max(col, m_nFixedCols));
    if (IsValid(previous)) {
        SetItemState(previous.row, previous.col, GetItemState(previous.row, previous.col) & ~CELL_FOCUSED);
        HighlightRow(previous.row, previous.col);
        // The darkening stays where it was drawn until the row is painted
        // afresh, and its heading no longer tracks the focus.
        InvalidateRow(previous.row);
        InvalidateHeading(previous.col);
    }
    const CCellID now = m_idCurrentCell;
    if (IsValid(now)) {
        SetItemState(now.row, now.col, GetItemState(now.row, now.col) | CELL_FOCUSED);
        HighlightRow(now.row, now.col);
        InvalidateHeading(now.col);
    }
    return previous;
}

void CGridCtrl::SetClickedCell(int row, int col)
{
    if (CCellID(row, col) == m_idLastClickedCell || row == -1 || col == -1)
        return;
    const CCellID previous = m_idLastClickedCell;
    m_idLastClickedCell = CCellID(std::max(row, m_nFixedRows), std::max(col, m_nFixedCols));
    // Repainted rather than marked at once: the mark belongs to the focus row
    // alone, and a second mark on it would wipe out its dotted frame.
    if (IsValid(previous))
        InvalidateRow(previous.row);
    if (IsValid(m_idLastClickedCell))
        InvalidateRow(m_idLastClickedCell.row);
}

bool CGridCtrl::IsCellSelected(int row, int col) const
{
    // With selection turned off a cell counts as unselected even if its flag is still set.
    return m_bEnableSelection && (GetItemState(row, col) & CELL_SELECTED);
}

CCellRange CGridCtrl::GetSelectedCellRange() const
{
    // Starts inside out so that the first cell sets all four sides. Cells (2,5) and (4,3) give
    // rows 2 to 4 and columns 3 to 5, including cells that are not selected; an empty selection
    // keeps -1 as its maxima.
    CCellRange range(m_nRows, m_nCols, -1, -1);
    for (const CCellID& cell : m_SelectedCellMap) {
        range.SetMinRow(std::min(range.GetMinRow(), cell.row));
        range.SetMinCol(std::min(range.GetMinCol(), cell.col));
        range.SetMaxRow(std::max(range.GetMaxRow(), cell.row));
        range.SetMaxCol(std::max(range.GetMaxCol(), cell.col));
    }
    return range;
}

namespace {

// The wait cursor for as long as a selection change runs.
class WaitCursor {
public:
    WaitCursor() : m_shown(qGuiApp != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        // Override cursors are stacked in Qt, so each one set needs exactly one restore. That is
        // also why the class cannot be copied.
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown;
};

}  // namespace

bool CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool /*forceRepaint*/,
                                 bool selectCells)
{
    if (!m_bEnableSelection)
        return false;
    const WaitCursor wait;
    // Negative values pass through unchanged, because -1 stands for no range at all.
    const auto clampRow = [this](int r) { return r >= 0 ? std::max(r, m_nFixedRows) : r; };
    const auto clampCol = [this](int c) {
        return c >= 0 && !m_bFixedColumnsSelectable ? std::max(c, m_nFixedCols) : c;
    };
    const CCellRange range(clampRow(minRow), clampCol(minCol), clampRow(maxRow), clampCol(maxCol));
    const bool allSet =
        range.GetMinRow() >= 0 && range.GetMinCol() >= 0 && range.GetMaxRow() >= 0 && range.GetMaxCol() >= 0;

    if (selectCells) {
        // The new selection replaces the old one, less what the old one kept
        // from before a Ctrl-click.
        for (const CCellID& cell : m_SelectedCellMap.values()) {
            // A cell may have gone since it was selected, and then only its key is left to remove.
            // values() returns a copy, so the map can change during the loop.
            if (!IsValid(cell)) {
                m_SelectedCellMap.remove(CellKey(cell.row, cell.col));
                continue;
            }
            SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~CELL_SELECTED);
            // Cells inside the new range are set and repainted by the last loop, so only those
            // outside it need a repaint here.
            if (!range.InRange(cell))
                InvalidateCell(cell.row, cell.col);
        }
        if (!(m_bSingleRowSelection && m_bListMode)) {
            // ResetSelection passes -1 and is done here, with the old cells cleared and nothing
            // added.
            if (range.GetMinRow() < 0)
                return true;
            if (allSet)
                for (const CCellID& cell : m_PrevSelectedCellMap.values())
                    if (IsValid(cell)) {
                        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | CELL_SELECTED);
                        InvalidateCell(cell.row, cell.col);
                    }
        }
    }
    // A range past the end of the grid, or one without columns, adds nothing but still counts as
    // handled.
    if (!allSet || range.GetMaxRow() >= m_nRows || range.GetMaxCol() >= m_nCols ||
        range.GetMaxCol() < range.GetMinCol())
        return true;
    for (int row = range.GetMinRow(); row <= range.GetMaxRow(); ++row)
        for (int col = range.GetMinCol(); col <= range.GetMaxCol(); ++col) {
            const CGridCellBase* cell = GetCell(row, col);
            // Cells already in the wanted state are neither written nor repainted.
            if (!cell || cell->IsSelected() == selectCells)
                continue;
            const uint32_t state = cell->GetState();
            SetItemState(row, col, selectCells ? state | CELL_SELECTED : state & ~CELL_SELECTED);
            InvalidateCell(row, col);
        }
    return true;
}

void CGridCtrl::SelectAllCells()
{
    // Starts after the fixed columns even when m_bFixedColumnsSelectable is on.
    if (m_bEnableSelection)
        SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1, false, true);
}

void CGridCtrl::ResetSelection()
{
    // Emptied as well, or a later range could bring back cells from before the reset.
    m_PrevSelectedCellMap.clear();
    SetSelectedRange(-1, -1, -1, -1, false, true);
    SetFocusCell(-1, -1);
    SetClickedCell(-1, -1);
}

}  // namespace controls
