// Row and column counts, fixed counts, and the cells that come and go with them.
#include "controls/grid/CGridCtrl.h"

#include <algorithm>
#include <new>

namespace controls {

// Changes the row and column counts while keeping sizes, cells and counts in step. SetRowCount and
// SetColumnCount first forget the top-left cell, lower the fixed count if needed and drop a focus
// that would fall outside; only then do they add or remove lines, and AfterCountChange brings the
// scroll bars and the picture up to date. The fixed-count setters grow the grid first when it is
// too small, then let MarkFixed convert just the lines whose role changes.
void CGridCtrl::DropFocusBeyond(int rows, int cols)
{
    // A focus left beyond the new counts would name a cell that no longer
    // exists, or a stranger once the counts grow again: drop it for real.
    if (m_idCurrentCell.row < rows && m_idCurrentCell.col < cols)
        return;
    // This runs before any cell is removed, so the old focus cell can still be reached to clear
    // its flag.
    if (IsValid(m_idCurrentCell))
        SetItemState(m_idCurrentCell.row, m_idCurrentCell.col,
                     GetItemState(m_idCurrentCell.row, m_idCurrentCell.col) & ~CELL_FOCUSED);
    m_idCurrentCell = CCellID(-1, -1);
}

void CGridCtrl::AfterCountChange()
{
    SetModified(true, -1, -1);
    ResetScrollBars();
    Refresh();
}

// A failed allocation loses only the row being built; rows finished earlier stay. Growing from 3
// to 10 and failing on the cells of row 6 leaves 6 complete rows and returns false.
bool CGridCtrl::AddRows(int rows)
{
    const int height = m_cellDefault.GetHeight();
    try {
        m_arRowHeights.reserve(rows);
        m_RowData.reserve(rows);
        while (m_nRows < rows) {
            GridRow row(m_nCols);
            // m_nRows is raised only once the row is in, so here it is the index of the new row.
            for (int col = 0; col < m_nCols; ++col)
                row[col].reset(CreateCell(m_nRows, col));
            // Both vectors have room, so a row is added whole or not at all.
            m_arRowHeights.push_back(height);
            m_RowData.push_back(std::move(row));
            ++m_nRows;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CGridCtrl::RemoveRows(int rows)
{
    // Rows go from the bottom up and the count drops with each one, so the vectors and m_nRows
    // agree again after every round. DestroyCell needs the cell still in place.
    while (m_nRows > rows) {
        const int row = m_nRows - 1;
        for (int col = 0; col < m_nCols; ++col)
            DestroyCell(row, col);
        m_RowData.pop_back();
        m_arRowHeights.pop_back();
        m_nRows = row;
    }
}

bool CGridCtrl::SetRowCount(int rows)
{
    GRID_CHECK(rows >= 0);
    if (rows < 0)
        return false;
    if (rows == m_nRows)
        return true;
    m_idTopLeftCell = CCellID(-1, -1);
    if (rows < m_nFixedRows)
        m_nFixedRows = rows;
    DropFocusBeyond(rows, m_nCols);
    bool ok = true;
    if (rows < m_nRows)
        RemoveRows(rows);
    else
        ok = AddRows(rows);
    // This also runs after a failed add, since some rows may have gone in before the failure.
    AfterCountChange();
    return ok;
}

bool CGridCtrl::AddColumns(int cols)
{
    const int width = m_cellFixedColDef.GetWidth();
    try {
        m_arColWidths.reserve(cols);
        for (GridRow& row : m_RowData)
            row.reserve(cols);
        while (m_nCols < cols) {
            const int col = m_nCols;
            // The new cells are collected on the side first. Pushed straight into the rows, a
            // failure halfway would leave some rows longer than others.
            GridRow column(m_nRows);
            for (int row = 0; row < m_nRows; ++row)
                column[row].reset(CreateCell(row, col));
            // Every row has room: the column goes in whole or not at all.
            for (int row = 0; row < m_nRows; ++row)
                m_RowData[row].push_back(std::move(column[row]));
            m_arColWidths.push_back(width);
            ++m_nCols;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CGridCtrl::RemoveColumns(int cols)
{
    // All the cells are destroyed while the rows still have their full length and m_nCols still
    // counts them; the rows are cut afterwards.
    for (int row = 0; row < m_nRows; ++row)
        for (int col = cols; col < m_nCols; ++col)
            DestroyCell(row, col);
    for (GridRow& row : m_RowData)
        row.resize(cols);
    m_arColWidths.resize(cols);
    m_nCols = cols;
}

bool CGridCtrl::SetColumnCount(int cols)
{
    GRID_CHECK(cols >= 0);
    if (cols < 0)
        return false;
    if (cols == m_nCols)
        return true;
    m_idTopLeftCell = CCellID(-1, -1);
    if (cols < m_nFixedCols)
        m_nFixedCols = cols;
    DropFocusBeyond(m_nRows, cols);
    bool ok = true;
    if (cols < m_nCols)
        RemoveColumns(cols);
    else
        ok = AddColumns(cols);
    AfterCountChange();
    return ok;
}

// The cells become heading cells of a fixed row or column (lineBit
// CELL_FIXEDROW or CELL_FIXEDCOL), or ordinary cells again. A cell that stays
// fixed through the other direction keeps CELL_FIXED and its colours.
void CGridCtrl::MarkFixed(const CCellRange& cells, uint32_t lineBit, bool fixed)
{
    for (int row = cells.GetMinRow(); row <= cells.GetMaxRow(); ++row) {
        for (int col = cells.GetMinCol(); col <= cells.GetMaxCol(); ++col) {
            CGridCellBase* cell = GetCell(row, col);
            if (!cell)
                continue;
            // Going from 2 fixed rows to 1 with 1 fixed column, cell (1,0) loses only
            // CELL_FIXEDROW because its column still makes it a heading. Cell (1,3) loses
            // CELL_FIXED too and returns to the default colours.
            const bool fixedOtherWay = lineBit == CELL_FIXEDROW ? col < m_nFixedCols : row < m_nFixedRows;
            if (!fixed && fixedOtherWay) {
                cell->SetState(cell->GetState() & ~lineBit);
                continue;
            }
            const uint32_t bits = CELL_FIXED | lineBit;
            cell->SetState(fixed ? cell->GetState() | bits : cell->GetState() & ~bits);
            cell->SetBackClr(CLR_DEFAULT);
            cell->SetTextClr(CLR_DEFAULT);
        }
    }
}

bool CGridCtrl::SetFixedRowCount(int fixedRows)
{
    if (fixedRows == m_nFixedRows)
        return true;
    GRID_CHECK(fixedRows >= 0);
    if (fixedRows < 0)
        return false;
    ResetSelection();
    m_idTopLeftCell = CCellID(-1, -1);
    // If the grid cannot grow enough, the fixed count stays as it was.
    if (m_nRows < fixedRows && !SetRowCount(fixedRows))
        return false;
    // The focus may not rest on a heading cell, so it is given up if its row becomes fixed.
    if (m_idCurrentCell.row < fixedRows)
        SetFocusCell(-1, -1);
    const bool growing = fixedRows > m_nFixedRows;
    // Only the rows between the old and the new count change role: 1 to 3 marks rows 1 and 2, and
    // 3 to 1 releases the same two. The old count is needed for this, so it is replaced
    // afterwards.
    MarkFixed(CCellRange(std::min(fixedRows, m_nFixedRows), 0, std::max(fixedRows, m_nFixedRows) - 1, m_nCols - 1),
              CELL_FIXEDROW, growing);
    m_nFixedRows = fixedRows;
    Refresh();
    return true;
}

bool CGridCtrl::SetFixedColumnCount(int fixedCols)
{
    if (fixedCols == m_nFixedCols)
        return true;
    GRID_CHECK(fixedCols >= 0);
    if (fixedCols < 0)
        return false;
    if (m_nCols < fixedCols && !SetColumnCount(fixedCols))
        return false;
    if (m_idCurrentCell.col < fixedCols)
        SetFocusCell(-1, -1);
    ResetSelection();
    m_idTopLeftCell = CCellID(-1, -1);
    const bool growing = fixedCols > m_nFixedCols;
    // Cells in a fixed row that also enter a fixed column end up with both line bits, as MarkFixed
    // adds to the state and keeps what is there.
    MarkFixed(CCellRange(0, std::min(fixedCols, m_nFixedCols), m_nRows - 1, std::max(fixedCols, m_nFixedCols) - 1),
              CELL_FIXEDCOL, growing);
    m_nFixedCols = fixedCols;
    Refresh();
    return true;
}

}  // namespace controls
