// Painting: the background, the cells in four passes, and the focus-row mark
// drawn on the window over whatever was painted last.
#include "controls/grid/CGridCtrl.h"

#include "controls/CMemDC.h"
#include "controls/base/WinDraw.h"

#include <QPaintEvent>
#include <QPainter>

namespace controls {

namespace {

// Cells are painted into the image held by m_Screen, and the viewport only ever receives a copy of
// that image. InvalidateRect records an area in m_Dirty and asks Qt for a paint; paintEvent then
// repaints just the recorded part through OnDraw, adds the row marks with MarkRows and presents
// the image. An update without an entry in m_Dirty therefore shows the image again without drawing
// a cell. SetRedraw can hold all this back during a batch of changes.
constexpr COLORREF kRowDarken = 0x404B4D;
constexpr COLORREF kCellDarken = 0x404040;

// Rectangles that do not meet give a result with its edges crossed, which Fill and the loops of
// MaskNot treat as empty.
WinRect Intersect(const WinRect& a, const WinRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

void Fill(QPainter* dc, const WinRect& r, COLORREF colour)
{
    if (!r.IsEmpty())
        FillRectExact(*dc, r, colour);
}

// Each pixel becomes itself AND NOT the colour: a darkening that gives the
// same picture however often it is applied.
void MaskNot(QImage& image, const WinRect& r, COLORREF colour)
{
    const WinRect area = Intersect(r, WinRect::FromQRect(image.rect()));
    // The alpha bits are set again after the inversion, or the AND would make the pixels
    // transparent. For 0x404040 the mask is 0xFFBFBFBF, which turns white into 0xBFBFBF. The image
    // must have 32 bits per pixel.
    const QRgb keep = ~ToQColor(colour).rgb() | 0xFF000000u;
    for (int y = area.top; y < area.bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = area.left; x < area.right; ++x)
            line[x] &= keep;
    }
}

}  // namespace

void CGridCtrl::SetRedraw(bool allow)
{
    const bool wasAllowed = m_bAllowDraw;
    m_bAllowDraw = allow;
    // Refresh and InvalidateCell do nothing while drawing is off, so the whole view is made good
    // here, once, when it comes back on.
    if (allow && !wasAllowed) {
        ResetScrollBars();
        Refresh();
    }
}

void CGridCtrl::PaintBackground(QPainter* dc, const WinRect& clip)
{
    const COLORREF corner = m_cellFixedRowColDef.GetBackClr();
    const COLORREF fixedCol = m_cellFixedColDef.GetBackClr();
    const COLORREF fixedRow = m_cellFixedRowDef.GetBackClr();
    const COLORREF normal = m_cellDefault.GetBackClr();
    WinRect visible;
    GetVisibleNonFixedCellRange(&visible);
    const int w = GetFixedColumnWidth();
    const int h = GetFixedRowHeight();
    if (clip.left < w && clip.top < h)
        Fill(dc, {clip.left, clip.top, w, h}, corner);
    if (clip.left < w && clip.top < visible.bottom)
        Fill(dc, {clip.left, clip.top, w, visible.bottom}, fixedCol);
    if (clip.top < h && w < clip.right && clip.left < visible.right)
        Fill(dc, {w - 1, clip.top, visible.right, h}, fixedRow);
    WinRect cells = Intersect(clip, visible);
    cells.left = std::max(cells.left, w);
    cells.top = std::max(cells.top, h);
    Fill(dc, cells, normal);
    // The area right of the last column takes the full height of the clip; the strip below the
    // last row then stops at visible.right, so the two do not overlap.
    if (visible.right < clip.right)
        Fill(dc, {visible.right, clip.top, clip.right, clip.bottom}, m_crGridBkColour);
    if (visible.bottom < clip.bottom && clip.left < visible.right)
        Fill(dc, {clip.left, visible.bottom, visible.right, clip.bottom}, m_crGridBkColour);
}

// y0 and x0 are the last pixel before the first cell, and the right and bottom edges are
// inclusive. With y0 = -1 and heights of 20, the rows cover 0 to 19 and 20 to 39. Hidden lines
// take no space.
void CGridCtrl::PaintPass(QPainter* dc, const WinRect& clip, int rowFrom, int rowTo, int y0, int colFrom, int colTo,
                          int x0, bool clipped)
{
    int bottom = y0;
    for (int row = rowFrom; row <= rowTo; ++row) {
        if (m_arRowHeights[row] == 0)
            continue;
        const int top = bottom + 1;
        bottom = top + m_arRowHeights[row] - 1;
        // Later rows lie lower still, so the pass is over. A row above the clip is only skipped,
        // after its height has been counted, because rows below it may still show.
        if (clipped && top >= clip.bottom)
            return;
        if (clipped && bottom < clip.top)
            continue;
        int right = x0;
        for (int col = colFrom; col <= colTo; ++col) {
            if (m_arColWidths[col] == 0)
                continue;
            const int left = right + 1;
            right = left + m_arColWidths[col] - 1;
            if (clipped && left >= clip.right)
                break;
            if (clipped && right < clip.left)
                continue;
            if (CGridCellBase* cell = GetCell(row, col)) {
                cell->SetCoords(row, col);
                cell->Draw(dc, row, col, {left, top, right, bottom}, m_crGradientTop, m_crGradientBottom, m_crEdgeLight,
                           m_crEdgeDark, false, 1);
            }
        }
    }
}

void CGridCtrl::OnDraw(QPainter* dc, const WinRect& clip)
{
    if (!m_bAllowDraw || !dc || clip.IsEmpty())
        return;
    PaintBackground(dc, clip);
    const int fixedH = GetFixedRowHeight();
    const int fixedW = GetFixedColumnWidth();
    const CCellRange visible = GetVisibleNonFixedCellRange();
    const int top = visible.GetMinRow();
    const int left = visible.GetMinCol();
    const int lastRow = visible.GetMaxRow();
    const int lastCol = visible.GetMaxCol();
    // The passes are the corner, the fixed columns beside the scrolled rows, the fixed rows above
    // the scrolled columns, and the body. Starting at fixedH - 1 and fixedW - 1 puts the first
    // scrolled cell directly after the headings.
    PaintPass(dc, clip, 0, m_nFixedRows - 1, -1, 0, m_nFixedCols - 1, -1, false);
    PaintPass(dc, clip, top, lastRow, fixedH - 1, 0, m_nFixedCols - 1, -1, true);
    PaintPass(dc, clip, 0, m_nFixedRows - 1, -1, left, lastCol, fixedW - 1, true);
    PaintPass(dc, clip, top, lastRow, fixedH - 1, left, lastCol, fixedW - 1, true);
    dc->setPen(Qt::NoPen);
}

void CGridCtrl::paintEvent(QPaintEvent* event)
{
    m_Screen.Resize(viewport()->size());
    const QRegion fresh = m_Dirty.intersected(event->region());
    // Only what this event covers is taken off; the rest of m_Dirty waits for a later paint.
    m_Dirty -= fresh;
    if (!fresh.isEmpty()) {
        const WinRect clip = WinRect::FromQRect(fresh.boundingRect());
        if (m_bDoubleBuffer) {
            CMemDC mem(&m_Screen.Image(), &clip, true, m_crGridBkColour);
            QPainter p(&mem.Bitmap());
            // The bitmap starts at the clip's corner, so the shift lets OnDraw keep using viewport
            // coordinates. As p is declared after mem, it finishes before mem is destroyed.
            p.translate(-mem.Origin());
            p.setClipRegion(fresh);
            OnDraw(&p, clip);
        } else {
            QPainter p(&m_Screen.Image());
            p.setClipRegion(fresh);
            OnDraw(&p, clip);
        }
        MarkRows(fresh);
    }
    QPainter screen(viewport());
    m_Screen.Present(screen);
}

// The marks go only where the cells were painted afresh; elsewhere they
// stand already, and a second dotted frame would wipe one out.
void CGridCtrl::MarkRows(const QRegion& fresh)
{
    // The marks are drawn on a copy along the whole row, then only the fresh part is copied back,
    // replacing pixels without blending.
    QImage marked = m_Screen.Image().copy();
    bool any = HighlightRow(m_idCurrentCell.row, m_idCurrentCell.col, &marked);
    const CCellID drop = m_LastDragOverCell;
    // A drop row that is also the focus row is marked once, since a second frame would cancel the
    // first. HighlightRow stands before the || so that it runs even when any is already true.
    if (drop.row != m_idCurrentCell.row && (GetItemState(drop.row, drop.col) & CELL_DROPHILITED))
        any = HighlightRow(drop.row, drop.col, &marked) || any;
    if (!any)
        return;
    QPainter p(&m_Screen.Image());
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setClipRegion(fresh);
    p.drawImage(0, 0, marked);
}

bool CGridCtrl::viewportEvent(QEvent* event)
{
    // A paint that reaches the viewport from outside (first show, expose) has
    // nothing of ours on the surface yet that could stand for it.
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
        m_Dirty = QRegion(viewport()->rect());
    return WinInputWidget<QAbstractScrollArea>::viewportEvent(event);
}

void CGridCtrl::InvalidateRect(const WinRect& rect)
{
    if (rect.IsEmpty())
        return;
    m_Dirty += rect.ToQRect();
    viewport()->update(rect.ToQRect());
}

bool CGridCtrl::InvalidateCell(int row, int col)
{
    WinRect rect;
    if (!m_bAllowDraw || !IsValid(row, col) || !IsCellVisible(row, col) || !GetCellRect(row, col, &rect))
        return false;
    // GetCellRect gives inclusive edges while InvalidateRect expects exclusive ones: a cell from 0
    // to 19 needs a rectangle from 0 to 20.
    InvalidateRect({rect.left, rect.top, rect.right + 1, rect.bottom + 1});
    return true;
}

void CGridCtrl::Refresh()
{
    if (m_bAllowDraw)
        InvalidateRect(WinRect::FromQRect(viewport()->rect()));
}

bool CGridCtrl::MarkRect(const WinRect& rect, COLORREF darken, QImage* dc)
{
    // Without an image to draw on, the mark goes straight into the screen image. If there is none
    // yet, the area is queued for a normal paint instead.
    if (!dc) {
        m_Screen.Resize(viewport()->size());
        if (m_Screen.Image().isNull()) {
            InvalidateRect(rect);
            return true;
        }
        dc = &m_Screen.Image();
        // Drawn on the window itself: show it without painting the cells again.
        viewport()->update(rect.ToQRect().adjusted(0, 0, 1, 1));
    }
    MaskNot(*dc, rect, darken);
    // The darkening can be repeated but the frame toggles, so a second call on the same pixels
    // removes it.
    XorFocusRect(*dc, rect);
    return true;
}

// The result tells whether the row is in view, not whether a mark was drawn: fixed rows, and grids
// with fixed columns, return true unmarked.
bool CGridCtrl::HighlightRow(int row, int col, QImage* dc)
{
    WinRect first;
    WinRect last;
    if (!m_bAllowDraw || !IsCellVisible(row, col) || !GetCellRect(row, 0, &first) ||
        !GetCellRect(row, m_nCols - 1, &last))
        return false;
    const WinRect rowRect{first.left, first.top, last.right, last.bottom};
    if (row < m_nFixedRows || m_nFixedCols > 0 || !GetCell(row, 0))
        return true;
    return MarkRect(rowRect, kRowDarken, dc);
}

bool CGridCtrl::HighlightCell(int row, int col, QImage* dc)
{
    WinRect rect;
    if (!m_bAllowDraw || !IsCellVisible(row, col) || !GetCellRect(row, col, &rect))
        return false;
    // Heading cells are left unmarked but still count as success.
    if (row < m_nFixedRows || col < m_nFixedCols)
        return true;
    return MarkRect(rect, kCellDarken, dc);
}

}  // namespace controls
