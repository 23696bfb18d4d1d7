// Where cells stand in the client area at the current scroll positions.
#include "controls/grid/CGridCtrl.h"

#include <QScrollBar>

namespace controls {

namespace {

// The first index from `from` whose running size sum reaches `pos`; never beyond `last`.
int FirstAtOffset(const std::vector<int>& sizes, int from, int last, int pos)
{
    // Scrolling lands on whole cells: a pos inside a cell rounds up to the next one. With sizes of
    // 20, from 1 and pos 30, the sum goes 20, 40 and the result is 3. A pos of 0, or a last below
    // from, returns from unchanged.
    int index = from;
    for (int sum = 0; sum < pos && index < last; ++index)
        sum += sizes[index];
    return index;
}

// The last index from `from` that starts before `limit`, walking from `start`.
int LastStartingBefore(const std::vector<int>& sizes, int from, int count, int start, int limit)
{
    // An entry cut off by limit is still returned. When all of them fit, index runs to count and
    // is pulled back to count - 1; an empty list therefore gives -1.
    int index = from;
    int edge = start;
    for (; index < count; ++index) {
        edge += sizes[index];
        if (edge >= limit)
            break;
    }
    return std::min(index, count - 1);
}

// The index in [from, to) whose right (bottom) edge first lies beyond pos, or -1.
int IndexAt(const std::vector<int>& sizes, int from, int to, int start, int pos)
{
    // Entries of size 0 are never hit, since they leave the edge where it was. Sizes 10, 0, 10
    // from start 0 have the edges 10, 10, 20, so pos 10 gives index 2.
    int edge = start;
    for (int i = from; i < to; ++i) {
        edge += sizes[i];
        if (pos < edge)
            return i;
    }
    return -1;
}

// The end index is exclusive, and an empty or reversed span sums to 0.
int SumOf(const std::vector<int>& sizes, int from, int to)
{
    int sum = 0;
    for (int i = from; i < to; ++i)
        sum += sizes[i];
    return sum;
}

}  // namespace

// The answer is kept in m_idTopLeftCell and not compared with the scroll bars again, so code that
// has just scrolled must pass force to get the new cell.
CCellID CGridCtrl::GetTopLeftNonFixedCell(bool force)
{
    if (m_idTopLeftCell.row >= 0 && m_idTopLeftCell.col >= 0 && !force)
        return m_idTopLeftCell;
    const int vPos = verticalScrollBar()->value();
    const int hPos = horizontalScrollBar()->value();
    // With no scrolling columns this yields m_nFixedCols, one past the last column. Such a cell
    // fails IsValid, which GetCellFromPt relies on.
    m_idTopLeftCell.col = FirstAtOffset(m_arColWidths, m_nFixedCols, m_nCols - 1, hPos);
    m_idTopLeftCell.row = FirstAtOffset(m_arRowHeights, m_nFixedRows, m_nRows - 1, vPos);
    return m_idTopLeftCell;
}

CCellRange CGridCtrl::GetVisibleNonFixedCellRange(WinRect* rect, bool force)
{
    const CCellID topLeft = GetTopLeftNonFixedCell(force);
    const QSize client = viewport()->size();
    const int fixedH = GetFixedRowHeight();
    const int fixedW = GetFixedColumnWidth();
    const int lastRow = LastStartingBefore(m_arRowHeights, topLeft.row, m_nRows, fixedH, client.height());
    const int lastCol = LastStartingBefore(m_arColWidths, topLeft.col, m_nCols, fixedW, client.width());
    if (rect) {
        // The last row may be partly cut off, so the sum can pass the client edge and is trimmed
        // below. With a heading of 20, rows of 20 and a client height of 50, two rows are in the
        // range and bottom is 60, trimmed to 50.
        const int bottom = fixedH + SumOf(m_arRowHeights, topLeft.row, lastRow + 1);
        const int right = fixedW + SumOf(m_arColWidths, topLeft.col, lastCol + 1);
        *rect = {0, 0, std::min(right, client.width()), std::min(bottom, client.height())};
    }
    return CCellRange(topLeft.row, topLeft.col, lastRow, lastCol);
}

// Covers the fixed columns beside the scrolled rows; the fixed rows above are not in the range.
// Without fixed columns lastCol is -1, which makes the column span empty.
CCellRange CGridCtrl::GetVisibleFixedCellRange(WinRect* rect, bool force)
{
    const CCellID topLeft = GetTopLeftNonFixedCell(force);
    const QSize client = viewport()->size();
    const int fixedH = GetFixedRowHeight();
    const int lastRow = LastStartingBefore(m_arRowHeights, topLeft.row, m_nRows, fixedH, client.height());
    const int lastCol = LastStartingBefore(m_arColWidths, 0, m_nFixedCols, 0, client.width());
    if (rect) {
        const int bottom = fixedH + SumOf(m_arRowHeights, topLeft.row, lastRow + 1);
        const int right = SumOf(m_arColWidths, 0, lastCol + 1);
        *rect = {0, 0, std::min(right, client.width()), std::min(bottom, client.height())};
    }
    return CCellRange(topLeft.row, 0, lastRow, lastCol);
}

bool CGridCtrl::GetCellOrigin(int row, int col, QPoint* origin)
{
    if (!IsValid(row, col) || !origin)
        return false;
    const CCellID topLeft = GetTopLeftNonFixedCell();
    // A cell scrolled off to the left or above has no origin. One beyond the right or bottom edge
    // still gets one, and IsCellVisible sorts those out.
    if ((row >= m_nFixedRows && row < topLeft.row) || (col >= m_nFixedCols && col < topLeft.col))
        return false;
    // Fixed columns stand at the same place whatever the scroll position; the others are laid out
    // from the top-left column. With 30 of fixed width, top-left column 3 and widths of 50, column
    // 5 starts at 30 + 100 = 130.
    const int x = col < m_nFixedCols ? SumOf(m_arColWidths, 0, col)
                                     : GetFixedColumnWidth() + SumOf(m_arColWidths, topLeft.col, col);
    const int y = row < m_nFixedRows ? SumOf(m_arRowHeights, 0, row)
                                     : GetFixedRowHeight() + SumOf(m_arRowHeights, topLeft.row, row);
    *origin = QPoint(x, y);
    return true;
}

// Edges are inclusive: a cell at x 30 with width 50 spans 30 to 79. A hidden cell of width 0 ends
// one pixel left of its start.
bool CGridCtrl::GetCellRect(int row, int col, WinRect* rect)
{
    QPoint origin;
    if (!rect || !GetCellOrigin(row, col, &origin))
        return false;
    *rect = {origin.x(), origin.y(), origin.x() + m_arColWidths[col] - 1, origin.y() + m_arRowHeights[row] - 1};
    return true;
}

// Both corner cells need an origin. A range that begins in a row or column scrolled away fails as
// a whole instead of being clipped.
bool CGridCtrl::GetCellRangeRect(const CCellRange& range, WinRect* rect)
{
    QPoint minOrigin;
    QPoint maxOrigin;
    if (!rect || !GetCellOrigin(range.GetMinRow(), range.GetMinCol(), &minOrigin) ||
        !GetCellOrigin(range.GetMaxRow(), range.GetMaxCol(), &maxOrigin))
        return false;
    *rect = {minOrigin.x(), minOrigin.y(), maxOrigin.x() + m_arColWidths[range.GetMaxCol()] - 1,
             maxOrigin.y() + m_arRowHeights[range.GetMaxRow()] - 1};
    return true;
}

// Row and column are searched apart, so one can be -1 while the other is valid; callers have to
// check both.
CCellID CGridCtrl::GetCellFromPt(QPoint point, bool allowFixed)
{
    const CCellID topLeft = GetTopLeftNonFixedCell();
    if (!allowFixed && !IsValid(topLeft))
        return CCellID(-1, -1);
    const auto find = [&](const std::vector<int>& sizes, int fixed, int count, int fixedSize, int first, int pos) {
        if (pos < 0)
            return -1;
        // Over the headings the search starts at index 0 and edge 0; past them it starts at the
        // first scrolled index, with the heading's size as the starting edge.
        if (pos < fixedSize)
            return allowFixed ? IndexAt(sizes, 0, fixed, 0, pos) : -1;
        return IndexAt(sizes, first, count, fixedSize, pos);
    };
    CCellID cell;
    cell.col = find(m_arColWidths, m_nFixedCols, m_nCols, GetFixedColumnWidth(), topLeft.col, point.x());
    cell.row = find(m_arRowHeights, m_nFixedRows, m_nRows, GetFixedRowHeight(), topLeft.row, point.y());
    return cell;
}

// A cell showing only in part counts as visible. Its origin is never negative, because scrolling
// moves by whole cells and GetCellOrigin refuses those before the top-left one.
bool CGridCtrl::IsCellVisible(int row, int col)
{
    QPoint origin;
    if (!GetCellOrigin(row, col, &origin))
        return false;
    const QSize client = viewport()->size();
    return origin.x() < client.width() && origin.y() < client.height();
}

}  // namespace controls
