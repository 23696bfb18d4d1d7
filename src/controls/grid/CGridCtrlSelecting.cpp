// Growing the selection from its start cell as the mouse or a key moves on.
#include "controls/grid/CGridCtrl.h"

#include <algorithm>

namespace controls {

// Turns a start cell and the cell reached into a rectangle of cells, rows or columns and hands it
// to SetSelectedRange. m_MouseMode decides the shape in OnSelecting, so the clicks on fixed cells
// set the mode first and select afterwards. m_SelectionStartCell stays put while the other end
// moves.
bool CGridCtrl::SelectCells(CCellID cell, bool forceRepaint, bool selectCells)
{
    if (!m_bEnableSelection || !IsValid(cell) || IsCellFixed(cell.row, cell.col))
        return false;
    const CCellID& start = m_SelectionStartCell;
    // The start may lie on either side: from row 5, column 4 to row 2, column 6 the range is rows
    // 2 to 5, columns 4 to 6.
    return SetSelectedRange(std::min(start.row, cell.row), std::min(start.col, cell.col), std::max(start.row, cell.row),
                            std::max(start.col, cell.col), forceRepaint, selectCells);
}

void CGridCtrl::SelectRows(CCellID cell, bool forceRepaint, bool selectCells)
{
    if (!m_bEnableSelection || !IsValid(cell) || cell.row < m_nFixedRows)
        return;
    const int firstCol = m_bFixedColumnsSelectable ? 0 : m_nFixedCols;
    // Single row selection follows the pointer and ignores the start cell, but only in list mode.
    if (m_bSingleRowSelection && m_bListMode)
        SetSelectedRange(cell.row, firstCol, cell.row, m_nCols - 1, forceRepaint, selectCells);
    else
        SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), firstCol,
                         std::max(m_SelectionStartCell.row, cell.row), m_nCols - 1, forceRepaint, selectCells);
}

void CGridCtrl::SelectColumns(CCellID cell, bool forceRepaint, bool selectCells)
{
    if (!IsValid(cell) || cell.col < m_nFixedCols)
        return;
    if (m_bSingleColSelection)
        SetSelectedRange(m_nFixedRows, cell.col, m_nRows - 1, cell.col, forceRepaint, selectCells);
    else
        SetSelectedRange(m_nFixedRows, std::min(m_SelectionStartCell.col, cell.col), m_nRows - 1,
                         std::max(m_SelectionStartCell.col, cell.col), forceRepaint, selectCells);
}

void CGridCtrl::OnSelecting(const CCellID& cell)
{
    if (!m_bEnableSelection)
        return;
    // Modes without a case here, such as the sizing ones, leave the selection untouched.
    switch (m_MouseMode) {
    case MOUSE_SELECT_ALL: SelectAllCells(); break;
    case MOUSE_SELECT_COL: SelectColumns(cell, false, true); break;
    case MOUSE_SELECT_ROW: SelectRows(cell, false, true); break;
    case MOUSE_SELECT_CELLS: SelectCells(cell, false, true); break;
    default: break;
    }
}

void CGridCtrl::OnFixedRowClick(CCellID& cell)
{
    if (!IsValid(cell))
        return;
    if (m_bFixedRowSelection) {
        // A fixed row that is also in a fixed column is the corner, which stands for the whole
        // grid.
        m_MouseMode = cell.col < m_nFixedCols ? MOUSE_SELECT_ALL : MOUSE_SELECT_COL;
        OnSelecting(cell);
    }
}

void CGridCtrl::OnFixedColumnClick(CCellID& cell)
{
    if (!IsValid(cell))
        return;
    if (m_bFixedColumnSelection) {
        m_MouseMode = cell.row < m_nFixedRows ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW;
        OnSelecting(cell);
    }
}

}  // namespace controls
