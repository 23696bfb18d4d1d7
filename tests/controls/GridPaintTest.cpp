// What the grid puts on the window: background, heading gradient, cells and
// the darkened, framed focus row; plus the cell geometry it paints by.
#include "GridTimelineFixture.h"

#include <QPainter>

using namespace controls;
using namespace controls::test;

namespace {

COLORREF Darkened(COLORREF c, COLORREF by) { return c & ~by & 0xFFFFFFu; }

COLORREF Inverted(COLORREF c) { return ~c & 0xFFFFFFu; }

// ---- the timeline picture
TEST_F(GridTimeline, PaintsHeadingCellsFocusRowAndOutside)
{
    grid.SetRowCount(6);
    grid.ResetScrollBars();
    grid.SetFocusCell(3, 1);
    const QImage& shot = Paint();
    SaveShot(shot, QStringLiteral("grid-timeline.png"));

    // The heading's gradient runs from the top colour down to the bottom one.
    const COLORREF headTop = PixelRef(shot, 40, 1);
    const COLORREF headBottom = PixelRef(shot, 40, kRowH - 3);
    EXPECT_GT(GetRValue(headTop), GetRValue(headBottom));
    EXPECT_NEAR(GetRValue(headTop), GetRValue(kGradTop), 12);
    EXPECT_NEAR(GetRValue(headBottom), GetRValue(kGradBottom), 12);

    // Ordinary rows in the cell colour; the focus row darkened and framed.
    EXPECT_EQ(PixelRef(shot, 41, 2 * kRowH + 5), kCellBack);
    const int focusTop = 3 * kRowH;
    const COLORREF dark = Darkened(kCellBack, 0x404B4D);
    EXPECT_EQ(PixelRef(shot, 41, focusTop + 5), dark);
    EXPECT_EQ(PixelRef(shot, 0, focusTop), Inverted(dark));
    EXPECT_EQ(PixelRef(shot, 1, focusTop), dark);
    EXPECT_EQ(PixelRef(shot, 2, focusTop), Inverted(dark));
    EXPECT_EQ(PixelRef(shot, 301, focusTop + 5), dark);  // the whole row, every column

    // Below the last row and right of the last column: the outside colour.
    EXPECT_EQ(PixelRef(shot, 10, 6 * kRowH + 3), kOutside);
    EXPECT_EQ(PixelRef(shot, 4 * kColW + 3, 10), kOutside);
}

TEST_F(GridTimeline, RepaintKeepsOneMarkOnTheFocusRow)
{
    grid.SetFocusCell(2, 0);
    grid.Refresh();
    const QImage first = Paint().copy();
    grid.InvalidateCell(2, 1);  // a part of the row painted afresh
    grid.InvalidateCell(5, 1);
    EXPECT_EQ(Paint(), first);
    grid.Refresh();
    EXPECT_EQ(Paint(), first);
}

TEST_F(GridTimeline, MarkOnTheWindowTogglesOnlyTheFrame)
{
    Paint();
    const QImage plain = grid.ScreenImage().copy();
    QImage twice = plain.copy();
    ASSERT_TRUE(grid.HighlightRow(4, 0, &twice));
    QImage once = twice.copy();
    ASSERT_TRUE(grid.HighlightRow(4, 0, &twice));
    const int y = 4 * kRowH;
    const COLORREF dark = Darkened(kCellBack, 0x404B4D);
    EXPECT_EQ(PixelRef(plain, 0, y), kCellBack);
    EXPECT_EQ(PixelRef(once, 0, y), Inverted(dark));
    // The second darkening is a no-op inside the row; the frame pixels it
    // meets inverted are flipped back after it.
    EXPECT_EQ(PixelRef(twice, 1, y), dark);
    EXPECT_EQ(PixelRef(twice, 10, y + 10), PixelRef(once, 10, y + 10));
    EXPECT_EQ(PixelRef(twice, 0, y), Inverted(Darkened(Inverted(dark), 0x404B4D)));

    // Without a painter it goes straight onto the window.
    ASSERT_TRUE(grid.HighlightRow(4, 0));
    EXPECT_EQ(grid.ScreenImage(), once);
}

TEST_F(GridTimeline, NoMarkForHeadingsOrAGridWithFixedColumns)
{
    Paint();
    QImage image = grid.ScreenImage().copy();
    EXPECT_TRUE(grid.HighlightRow(0, 1, &image));
    EXPECT_EQ(image, grid.ScreenImage());
    grid.SetFixedColumnCount(1);
    grid.ResetScrollBars();
    Paint();
    image = grid.ScreenImage().copy();
    EXPECT_TRUE(grid.HighlightRow(3, 1, &image));
    EXPECT_EQ(image, grid.ScreenImage());
    EXPECT_FALSE(grid.HighlightRow(40, 1, &image));
    grid.SetRedraw(false);
    EXPECT_FALSE(grid.HighlightRow(3, 1, &image));
    grid.SetRedraw(true);
}

TEST_F(GridTimeline, CellMarkUsesItsOwnShade)
{
    Paint();
    QImage image = grid.ScreenImage().copy();
    ASSERT_TRUE(grid.HighlightCell(2, 1, &image));
    EXPECT_EQ(PixelRef(image, kColW + 5, 2 * kRowH + 5), Darkened(kCellBack, 0x404040));
    EXPECT_EQ(PixelRef(image, 5, 2 * kRowH + 5), kCellBack);
}

TEST_F(GridTimeline, ScrolledPaintStartsAtTheTopLeftRow)
{
    grid.GetCell(5, 0)->SetBackClr(RGB(0, 0, 200));
    grid.OnVScroll(SB_LINEDOWN);
    grid.OnVScroll(SB_LINEDOWN);
    grid.OnVScroll(SB_LINEDOWN);
    grid.OnVScroll(SB_LINEDOWN);
    const QImage& shot = Paint();
    EXPECT_EQ(PixelRef(shot, 10, 1 * kRowH + 5), RGB(0, 0, 200));  // row 5 right below the heading
    EXPECT_NE(PixelRef(shot, 10, 1), RGB(0, 0, 200));              // the heading stays
}

TEST_F(GridTimeline, NothingPaintedWhileRedrawIsOff)
{
    Paint();
    const int draws = grid.draws;
    grid.SetRedraw(false);
    EXPECT_FALSE(grid.InvalidateCell(2, 1));
    grid.Refresh();
    grid.viewport()->update();
    Paint();
    EXPECT_EQ(grid.draws, draws);
    grid.SetRedraw(true);
    Paint();
    EXPECT_EQ(grid.draws, draws + 1);
}

// ---- geometry
TEST_F(GridTimeline, CellRectanglesAreInclusive)
{
    WinRect rect;
    ASSERT_TRUE(grid.GetCellRect(2, 1, &rect));
    EXPECT_EQ(rect.left, kColW);
    EXPECT_EQ(rect.top, 2 * kRowH);
    EXPECT_EQ(rect.right, 2 * kColW - 1);
    EXPECT_EQ(rect.bottom, 3 * kRowH - 1);
    ASSERT_TRUE(grid.GetCellRangeRect(CCellRange(1, 0, 2, 1), &rect));
    EXPECT_EQ(rect.right, 2 * kColW - 1);
    EXPECT_EQ(rect.bottom, 3 * kRowH - 1);
    EXPECT_FALSE(grid.GetCellRect(30, 0, &rect));
    EXPECT_FALSE(grid.GetCellRect(0, 4, &rect));
}

TEST_F(GridTimeline, VisibilityAfterScrolling)
{
    const int lastFull = ClientH() / kRowH - 1;
    EXPECT_TRUE(grid.IsCellVisible(lastFull + 1, 0));  // only partly shown
    EXPECT_FALSE(grid.IsCellVisible(lastFull + 3, 0));
    grid.OnVScroll(SB_LINEDOWN);
    EXPECT_FALSE(grid.IsCellVisible(1, 0));  // scrolled above the top-left row
    EXPECT_TRUE(grid.IsCellVisible(0, 0));   // the heading stays
    QPoint origin;
    EXPECT_FALSE(grid.GetCellOrigin(1, 0, &origin));
    ASSERT_TRUE(grid.GetCellOrigin(2, 0, &origin));
    EXPECT_EQ(origin.y(), kRowH);
    const CCellRange range = grid.GetVisibleNonFixedCellRange();
    EXPECT_EQ(range.GetMinRow(), 2);
    EXPECT_EQ(range.GetMaxRow(), std::min(29, 2 + (ClientH() - kRowH - 1) / kRowH));
    EXPECT_EQ(range.GetMaxCol(), 3);
}

TEST_F(GridTimeline, CellFromPoint)
{
    grid.SetFixedColumnCount(1);
    grid.ResetScrollBars();
    struct Case {
        QPoint point;
        bool allowFixed;
        CCellID expected;
    };
    const Case cases[] = {
        {{5, 5}, true, {0, 0}},
        {{5, 5}, false, {-1, -1}},
        {{kColW + 1, kRowH}, false, {1, 1}},
        {{kColW - 1, 3 * kRowH + 1}, false, {3, -1}},
        {{kColW - 1, 3 * kRowH + 1}, true, {3, 0}},
        {{-1, -1}, true, {-1, -1}},
        {{4 * kColW, 5}, true, {0, -1}},
    };
    WinRect fixedRect;
    const CCellRange fixed = grid.GetVisibleFixedCellRange(&fixedRect);
    EXPECT_EQ(fixed.GetMinCol(), 0);
    EXPECT_EQ(fixed.GetMaxCol(), 0);
    EXPECT_EQ(fixed.GetMinRow(), 1);
    EXPECT_EQ(fixedRect.right, kColW);
    for (const Case& c : cases) {
        const CCellID cell = grid.GetCellFromPt(c.point, c.allowFixed);
        EXPECT_EQ(cell.row, c.expected.row) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(cell.col, c.expected.col) << c.point.x() << "," << c.point.y();
    }
}

}  // namespace
