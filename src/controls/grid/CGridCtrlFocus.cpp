// Repaints that follow the focus: its row mark and the headings that track it.
#include "controls/grid/CGridCtrl.h"

namespace controls {

void CGridCtrl::InvalidateRow(int row)
{
    WinRect first;
    WinRect last;
    if (!m_bAllowDraw || row < 0 || row >= m_nRows || m_nCols == 0 || !IsCellVisible(row, 0) ||
        !GetCellRect(row, 0, &first) || !GetCellRect(row, m_nCols - 1, &last))
        return;
    InvalidateRect({first.left, first.top, last.right + 1, last.bottom + 1});
}

void CGridCtrl::InvalidateHeading(int col)
{
    if (!m_bTrackFocusCell)
        return;
    // A heading's edges reach one pixel past its rectangle (onto the first
    // data row), and sunken and raised edges differ there.
    WinRect rect;
    for (int row = 0; row < m_nFixedRows; ++row)
        if (m_bAllowDraw && IsCellVisible(row, col) && GetCellRect(row, col, &rect))
            InvalidateRect({rect.left, rect.top, rect.right + 2, rect.bottom + 2});
}

QPoint CGridCtrl::PointInCell(const CCellID& cell, QPoint point)
{
    QPoint origin;
    if (!GetCellOrigin(cell.row, cell.col, &origin))
        return point;
    return point - origin;
}

bool CGridCtrl::PointInCellText(const CCellID& cell, QPoint point)
{
    WinRect rect;
    CGridCellBase* gridCell = GetCell(cell.row, cell.col);
    if (!gridCell || !GetCellRect(cell.row, cell.col, &rect) || !gridCell->GetTextRect(&rect))
        return false;
    // Cell rectangles include their right and bottom edges.
    return point.x() >= rect.left && point.x() <= rect.right && point.y() >= rect.top && point.y() <= rect.bottom;
}

}  // namespace controls
