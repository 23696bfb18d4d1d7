// Sizing rows and columns: by dragging a divider, and to their contents.
#include "controls/grid/CGridCtrl.h"

#include <algorithm>
#include <cstdlib>

namespace controls {

// Hit test for a divider, with positions taken relative to the cell under the point. The trailing
// edge belongs to the cell itself and the leading edge to its predecessor, which is why index 0
// has no leading zone. With a capture range of 3 and a column at x 100 that is 50 wide, x 102 and
// 148 hit while 103 and 147 do not.
bool CGridCtrl::OverDivider(QPoint point, bool columns)
{
    // Columns can be gripped only inside the fixed rows, and rows only inside the fixed columns.
    if (columns ? point.y() >= GetFixedRowHeight() : point.x() >= GetFixedColumnWidth())
        return false;
    const CCellID cell = GetCellFromPt(point, true);
    QPoint origin;
    if (!GetCellOrigin(cell.row, cell.col, &origin))
        return false;
    const int pos = columns ? point.x() : point.y();
    const int start = columns ? origin.x() : origin.y();
    const int index = columns ? cell.col : cell.row;
    const int size = columns ? GetColumnWidth(cell.col) : GetRowHeight(cell.row);
    return (pos - start < m_nResizeCaptureRange && index != 0) || start + size - pos < m_nResizeCaptureRange;
}

bool CGridCtrl::MouseOverColumnResizeArea(QPoint point) { return OverDivider(point, true); }

bool CGridCtrl::MouseOverRowResizeArea(QPoint point) { return OverDivider(point, false); }

int CGridCtrl::ClampSizingPos(int pos, bool /*columns*/) const
{
    // The pointer cannot be held inside a window here, so the range it would
    // have been held to applies to the positions instead.
    return std::clamp(pos, m_nSizingMin, std::max(m_nSizingMin, m_nSizingMax));
}

// Toggles a two-pixel line by inverting the colours in the screen image, so a second call at the
// same position erases it. Callers must therefore repeat the exact clamped position of the last
// call. m_bSizingLine flips with each drawing and tells whether a line is currently up.
void CGridCtrl::DrawSizingLine(int pos, bool columns)
{
    m_Screen.Resize(viewport()->size());
    QImage& image = m_Screen.Image();
    if (image.isNull())
        return;
    const QRect band = columns ? QRect(pos, 0, 2, image.height()) : QRect(0, pos, image.width(), 2);
    const QRect area = band.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // The cast needs an image with 32-bit pixels; the mask leaves the alpha byte alone.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            line[x] ^= 0x00FFFFFFu;
    }
    m_bSizingLine = !m_bSizingLine;
    viewport()->update(area);
}

// Works out which column or row the drag will resize, sets the range for ClampSizingPos and draws
// the first line. The result is written back to m_LeftClickDownCell, where EndSizing picks it up.
void CGridCtrl::BeginSizing(QPoint point, bool columns)
{
    m_MouseMode = columns ? MOUSE_SIZING_COL : MOUSE_SIZING_ROW;
    m_bSizingLine = false;
    const int count = columns ? m_nCols : m_nRows;
    const int pos = columns ? point.x() : point.y();
    int index = columns ? m_LeftClickDownCell.col : m_LeftClickDownCell.row;
    const auto size = [this, columns](int i) { return columns ? GetColumnWidth(i) : GetRowHeight(i); };
    const auto originOf = [&](int i, QPoint* origin) {
        return columns ? GetCellOrigin(0, i, origin) : GetCellOrigin(i, m_LeftClickDownCell.col, origin);
    };
    WinRect visible;
    GetVisibleNonFixedCellRange(&visible);
    const int edge = columns ? visible.right : visible.bottom;
    // A last column or row narrower than the capture range is hard to hit, so a press close to the
    // visible edge selects it directly.
    if (size(count - 1) < m_nResizeCaptureRange && std::abs(pos - edge) < m_nResizeCaptureRange)
        index = count - 1;
    QPoint origin;
    if (!originOf(index, &origin))
        return;
    const auto start = [&] { return columns ? origin.x() : origin.y(); };
    const bool hiddenReachable = columns ? m_bHiddenColUnhide : m_bHiddenRowUnhide;
    // Steps back over zero-sized neighbours when those may not be dragged open. If 4 and 5 are
    // hidden and the press is at the start of 6, index stops at 4 and the next block moves it to
    // 3. With unhiding allowed it goes from 6 to 5, so the hidden one is resized.
    if (!hiddenReachable && pos - start() < m_nResizeCaptureRange) {
        while (index > 0 && size(index - 1) == 0)
            --index;
        if (!originOf(index, &origin))
            return;
    }
    // A press just past a divider means the column or row before it. A tiny last one is exempt,
    // otherwise the choice made above would be undone here.
    if (pos - start() < m_nResizeCaptureRange && (index != count - 1 || size(count - 1) >= m_nResizeCaptureRange)) {
        --index;
        const bool found = columns ? GetCellOrigin(0, index, &origin) : GetCellOrigin(index, 0, &origin);
        if (!found)
            return;
    }
    const QSize client = viewport()->size();
    // The limits are absolute positions measured from the resized item's origin. A column starting
    // at 120, in a client 400 wide with 50 of fixed columns, may be dragged from 121 to 471.
    m_nSizingMin = start() + 1;
    m_nSizingMax = columns ? start() + client.width() - GetFixedColumnWidth() + 1
                           : start() + client.height() - GetFixedRowHeight() + 1;
    DrawSizingLine(ClampSizingPos(pos, columns), columns);
    (columns ? m_LeftClickDownCell.col : m_LeftClickDownCell.row) = index;
}

// Finishes the drag: erases the line, then turns the release position into a size for the cell
// BeginSizing stored.
bool CGridCtrl::EndSizing(QPoint point, bool columns)
{
    // Erasing works only while m_LastMousePoint still holds the position the line was last drawn
    // at; anywhere else a second line would appear.
    if (m_bSizingLine)
        DrawSizingLine(ClampSizingPos(columns ? m_LastMousePoint.x() : m_LastMousePoint.y(), columns), columns);
    m_bSizingLine = false;
    // A release where the press happened is a plain click and leaves the size as it was.
    if (point == m_LeftClickDownPoint || point == QPoint(0, 0))
        return true;
    QPoint origin;
    if (!GetCellOrigin(m_LeftClickDownCell.row, m_LeftClickDownCell.col, &origin))
        return false;
    const int pos = ClampSizingPos(columns ? point.x() : point.y(), columns);
    if (columns)
        SetColumnWidth(m_LeftClickDownCell.col, std::max(pos - origin.x(), m_bAllowColHide ? 0 : 1));
    else
        SetRowHeight(m_LeftClickDownCell.row, std::max(pos - origin.y(), m_bAllowRowHide ? 0 : 1));
    // The scroll ranges depend on the new size, so they are recomputed before the repaint.
    ResetScrollBars();
    Refresh();
    return true;
}

// Fits the column or row whose divider lies at the point, choosing between the cell and its
// predecessor by the same leading-edge rule as OverDivider.
void CGridCtrl::AutoSizeDivider(QPoint point, const CCellID& cell, bool columns)
{
    QPoint origin;
    if (!(columns ? GetCellOrigin(0, cell.col, &origin) : GetCellOrigin(cell.row, cell.col, &origin)))
        return;
    int index = columns ? cell.col : cell.row;
    if ((columns ? point.x() - origin.x() : point.y() - origin.y()) < m_nResizeCaptureRange)
        --index;
    // Hidden entries are passed over, since the AutoSize methods refuse a size of 0.
    while (index >= 0 && (columns ? GetColumnWidth(index) : GetRowHeight(index)) == 0)
        --index;
    if (index < 0)
        return;
    if (columns)
        AutoSizeColumn(index, m_nAutoSizeColumnStyle, true);
    else
        AutoSizeRow(index, true);
    Refresh();
}

// Sets the width to the widest cell extent among the rows the style selects. Hidden columns are
// refused, so fitting never reveals one. Callers that size several columns pass resetScroll as
// false and reset once at the end.
bool CGridCtrl::AutoSizeColumn(int col, int style, bool resetScroll)
{
    GRID_CHECK(col >= 0 && col < m_nCols);
    GRID_CHECK(style <= 3);
    if (col < 0 || col >= m_nCols || style < 0 || style > 3 || GetColumnWidth(col) == 0)
        return false;
    if (style == 0)
        style = m_nAutoSizeColumnStyle;
    // Bit 1 takes in the fixed rows and bit 2 the others. With 10 rows, 2 of them fixed, style 1
    // measures rows 0 to 1, style 2 rows 2 to 9, and style 3 all ten.
    const int first = (style & 1) ? 0 : m_nFixedRows;
    const int last = (style & 2) ? m_nRows - 1 : m_nFixedRows - 1;
    int width = 0;
    for (int row = first; row <= last; ++row)
        if (CGridCellBase* cell = GetCell(row, col))
            width = std::max(width, cell->GetCellExtent().width());
    SetColumnWidth(col, width);
    if (resetScroll)
        ResetScrollBars();
    return true;
}

// Unlike AutoSizeColumn this has no style: fixed and ordinary columns both count towards the
// height.
bool CGridCtrl::AutoSizeRow(int row, bool resetScroll)
{
    GRID_CHECK(row >= 0 && row < m_nRows);
    if (row < 0 || row >= m_nRows || GetRowHeight(row) == 0)
        return false;
    int height = 0;
    for (int col = 0; col < m_nCols; ++col)
        if (CGridCellBase* cell = GetCell(row, col))
            height = std::max(height, cell->GetCellExtent().height());
    SetRowHeight(row, height);
    if (resetScroll)
        ResetScrollBars();
    return true;
}

void CGridCtrl::AutoSizeColumns(int style)
{
    for (int col = 0; col < m_nCols; ++col)
        if (GetColumnWidth(col) > 0)
            AutoSizeColumn(col, style, false);
    // One reset after the loop replaces a recalculation per column.
    ResetScrollBars();
}

}  // namespace controls
