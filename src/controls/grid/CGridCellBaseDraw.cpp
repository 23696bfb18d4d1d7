// Painting of one cell: background (solid, highlight or heading gradient),
// the heading edges, then the text inside the margins.
#include "controls/grid/CGridCellBase.h"

#include "controls/FillGradient.h"
#include "controls/base/SysColors.h"
#include "controls/base/WinDraw.h"
#include "controls/grid/CGridCtrl.h"
#include "controls/grid/CGridDefaultCell.h"
#include "controls/grid/GridDrawing.h"

#include <QPainter>

namespace controls {

// Cell rectangles name their last pixel, while the fills take the edge just past it, so (0, 0, 99,
// 19) becomes (0, 0, 100, 20).
static WinRect Widened(const WinRect& r) { return {r.left, r.top, r.right + 1, r.bottom + 1}; }

static void Shrink(WinRect& r, int by) { r = {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

static void FillHeadingGradient(QPainter& dc, const WinRect& r, COLORREF top, COLORREF bottom)
{
    // Tall cells get strips that may start above the cell; keep them inside.
    dc.save();
    // A clip the painter already has is kept and narrowed to the cell; replacing it would let the
    // gradient spill outside the caller's area.
    dc.setClipRect(r.ToQRect(), dc.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    FillGradient(dc, &r, top, bottom);
    dc.restore();
}

// Fills the cell and, outside the focus branch, sets the pen for its text. Only an erased plain
// cell widens the caller's rect, which shifts the edges and text area that Draw derives from it
// afterwards.
void CGridCellBase::DrawBackground(QPainter& dc, WinRect& rect, COLORREF back, bool erase, COLORREF gradientTop,
                                   COLORREF gradientBottom, int gradient, COLORREF text)
{
    if (IsFocused() || IsDropHighlighted()) {
        if (IsSelected()) {
            back = GetSysColor(COLOR_HIGHLIGHT);
            erase = true;
        }
        if (erase)
            FillRectExact(dc, Widened(rect), back);
        // The focus cell's text keeps whatever colour the painter already has.
    } else if (IsSelected()) {
        FillRectExact(dc, Widened(rect), GetSysColor(COLOR_HIGHLIGHT));
        dc.setPen(ToQColor(GetSysColor(COLOR_HIGHLIGHTTEXT)));
    } else {
        if (erase) {
            rect = Widened(rect);
            if (gradient == 1 && IsFixed())
                FillHeadingGradient(dc, rect, gradientTop, gradientBottom);
            else
                FillRectExact(dc, rect, back);
        }
        dc.setPen(ToQColor(text));
    }
}

void CGridCellBase::DrawFixedEdges(QPainter& dc, int row, int col, WinRect& rect, COLORREF edgeLight, COLORREF edgeDark)
{
    const CGridCtrl* grid = GetGrid();
    const CCellID focus = grid->GetFocusCell();
    // With the focus at (3, 2), headings (3, 0) and (0, 2) look sunken and (0, 1) stays raised; an
    // invalid focus cell leaves them all raised.
    if (grid->GetTrackFocusCell() && grid->IsValid(focus) && (focus.row == row || focus.col == col)) {
        rect = Widened(rect);
        DrawSunkenInnerEdge(dc, rect);
    } else {
        DrawLineTo(dc, {rect.right, rect.top}, {rect.left, rect.top}, edgeLight);
        DrawLineTo(dc, {rect.left, rect.top}, {rect.left, rect.bottom}, edgeLight);
        DrawLineTo(dc, {rect.right, rect.top}, {rect.right, rect.bottom}, edgeDark);
        DrawLineTo(dc, {rect.right, rect.bottom}, {rect.left, rect.bottom}, edgeDark);
    }
    Shrink(rect, 1);
}

bool CGridCellBase::Draw(QPainter* dc, int row, int col, WinRect rect, COLORREF gradientTop, COLORREF gradientBottom,
                         COLORREF edgeLight, COLORREF edgeDark, bool eraseBkgnd, int gradient)
{
    CGridCtrl* grid = GetGrid();
    GRID_CHECK(grid);
    if (!grid || !dc || rect.Width() <= 0 || rect.Height() <= 0)
        return false;
    const CGridDefaultCell* def = GetDefaultCell();
    if (!def)
        return false;
    // The refusals all come before this save, so the single restore at the end balances it.
    dc->save();
    const COLORREF text = GetTextClr() == CLR_DEFAULT ? def->GetTextClr() : GetTextClr();
    COLORREF back = def->GetBackClr();
    if (GetBackClr() != CLR_DEFAULT) {
        back = GetBackClr();
        // An own background colour must be filled even when the caller asked for no erase, or it
        // would not show.
        eraseBkgnd = true;
    }
    DrawBackground(*dc, rect, back, eraseBkgnd, gradientTop, gradientBottom, gradient, text);
    if (IsFixed() && grid->GetGridLines() != GVL_NONE)
        DrawFixedEdges(*dc, row, col, rect, edgeLight, edgeDark);

    const std::optional<QFont> font = GetFontObject();
    GRID_CHECK(font.has_value());
    if (font)
        dc->setFont(*font);
    const int margin = static_cast<int>(GetMargin());
    // An erased plain cell of (0, 0, 99, 19) that is not fixed arrives here as (0, 0, 100, 20);
    // margin 3 shrinks it to (3, 3, 97, 17) and two widenings give (3, 3, 99, 19). A selected one
    // was not widened before and ends at (3, 3, 98, 18).
    Shrink(rect, margin);
    rect = Widened(rect);
    GetTextRect(&rect);
    rect = Widened(rect);
    // Without a prefix, ampersands in the text are drawn as they are.
    DrawText(*dc, GetText(), rect, GetFormat() | DT_NOPREFIX);
    dc->restore();
    return true;
}

}  // namespace controls
