// Scrolling: ranges, the handlers' arithmetic, the wheel and keeping a cell in view.
#include "GridTimelineFixture.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

using namespace controls;
using namespace controls::test;

namespace {

// ---- ranges
TEST_F(GridTimeline, AllRowsFitShowsADisabledVerticalBar)
{
    // Five rows fit the window, so the range shrinks to 0, but the bar stays in place, greyed out.
    grid.SetRowCount(5);
    grid.ResetScrollBars();
    EXPECT_EQ(grid.GetVScrollMax(), 0);
    EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid.verticalScrollBar()->isEnabled());
    EXPECT_FALSE(grid.SetScrollPosition(SB_VERT, 1));
    // -1 is accepted and leaves the position at 0, while 1 lies beyond the range and is refused.
    // The next test shows that -2 is refused as well.
    EXPECT_TRUE(grid.SetScrollPosition(SB_VERT, -1));
    EXPECT_EQ(VPos(), 0);
}

TEST_F(GridTimeline, RangeCoversTheScrollingRows)
{
    // Of the 30 rows the heading does not scroll, which leaves 29. The maximum is the last pixel,
    // hence the - 1.
    EXPECT_EQ(grid.GetVScrollMax(), 29 * kRowH - 1);
    EXPECT_TRUE(grid.verticalScrollBar()->isEnabled());
    EXPECT_EQ(grid.GetHScrollMax(), 0);  // four columns fit in 400 pixels
    EXPECT_FALSE(grid.SetScrollPosition(SB_VERT, grid.GetVScrollMax() + 1));
    EXPECT_FALSE(grid.SetScrollPosition(SB_VERT, -2));
}

TEST_F(GridTimeline, TooWideTurnsTheHorizontalBarOn)
{
    grid.SetColumnWidth(3, 400);
    grid.ResetScrollBars();
    // With no fixed columns every column counts: three of kColW and the widened one of 400, less 1
    // for the last pixel.
    EXPECT_EQ(grid.GetHScrollMax(), 3 * kColW + 400 - 1);
    EXPECT_TRUE(grid.GetBarState() & SB_HORZ_BIT);
    grid.SetColumnWidth(3, kColW);
    // The bar follows the new width only after this call, which works the range out again.
    grid.ResetScrollBars();
    EXPECT_EQ(grid.GetHScrollMax(), 0);
    EXPECT_FALSE(grid.GetBarState() & SB_HORZ_BIT);
}

// ---- handlers
TEST_F(GridTimeline, LinePageAndEndsLandWhereTheArithmeticSays)
{
    // A page is what shows below the heading, since the heading covers the first kRowH pixels.
    const int page = ClientH() - kRowH;
    const int last = grid.verticalScrollBar()->maximum();  // the last position that shows a whole page
    struct Step {
        uint32_t code;
        int expected;
    };
    // The steps form one walk, each starting where the one before ended, so their order matters.
    // The second SB_PAGEUP starts at kRowH and would go below zero, but stops at 0.
    const Step steps[] = {
        {SB_LINEDOWN, kRowH}, {SB_LINEDOWN, 2 * kRowH}, {SB_LINEUP, kRowH}, {SB_PAGEDOWN, kRowH + page},
        {SB_PAGEUP, kRowH},   {SB_PAGEUP, 0},           {SB_LINEUP, 0},     {SB_BOTTOM, last},
        {SB_TOP, 0},          {SB_ENDSCROLL, 0},
    };
    for (const Step& s : steps) {
        grid.OnVScroll(s.code);
        EXPECT_EQ(VPos(), s.expected) << "code " << s.code;
        // The division rounds up: a row partly scrolled away does not count as the top one.
        // Position 0 gives row 1, and both 1 and kRowH give row 2.
        EXPECT_EQ(grid.GetTopLeftNonFixedCell().row, 1 + (VPos() + kRowH - 1) / kRowH);
    }
}

TEST_F(GridTimeline, LineDownAtTheEndRepaintsNothing)
{
    grid.OnVScroll(SB_BOTTOM);
    // Paints what the jump to the end left pending, so that it is not counted below.
    Paint();
    const int before = VPos();
    const int draws = grid.draws;
    grid.OnVScroll(SB_LINEDOWN);
    Paint();
    EXPECT_EQ(VPos(), before);
    EXPECT_EQ(grid.draws, draws);

    // A line that does move is painted exactly once, which shows that the counter would have
    // caught a repaint above.
    grid.OnVScroll(SB_LINEUP);
    Paint();
    EXPECT_EQ(VPos(), before - kRowH);
    EXPECT_EQ(grid.draws, draws + 1);
}

TEST_F(GridTimeline, ThumbTrackRepaintsOnlyWhenTheTopRowChanges)
{
    grid.verticalScrollBar()->setSliderPosition(5);
    Paint();
    const int draws = grid.draws;
    grid.verticalScrollBar()->setSliderPosition(7);
    grid.OnVScroll(SB_THUMBTRACK);
    Paint();
    // The position follows the thumb even though nothing is painted.
    EXPECT_EQ(VPos(), 7);
    EXPECT_EQ(grid.draws, draws);  // row 2 is still the top row
    grid.verticalScrollBar()->setSliderPosition(45);
    grid.OnVScroll(SB_THUMBTRACK);
    Paint();
    EXPECT_EQ(VPos(), 45);
    // 45 pixels reach into the third scrolling row, so rows 1 to 3 are passed and row 4 is the
    // first whole one.
    EXPECT_EQ(grid.GetTopLeftNonFixedCell().row, 4);
    EXPECT_EQ(grid.draws, draws + 1);
}

TEST_F(GridTimeline, ZeroHeightRowsAreSkipped)
{
    grid.SetRowHeight(1, 0);
    grid.SetRowHeight(2, 0);
    grid.ResetScrollBars();
    // The top-left row passes over the hidden rows; one line moves by row 3.
    grid.SetRowHeight(3, 35);
    grid.ResetScrollBars();
    grid.OnVScroll(SB_LINEDOWN);
    EXPECT_EQ(VPos(), 35);
    // Going back up also passes the hidden rows and lands at 0 in one step.
    grid.OnVScroll(SB_LINEUP);
    EXPECT_EQ(VPos(), 0);
    // Rows 1 and 2 take no pixels, so the first point below the heading belongs to row 3.
    EXPECT_EQ(grid.GetCellFromPt(QPoint(5, kRowH + 1)).row, 3);
}

TEST_F(GridTimeline, BarButtonsGoThroughTheHandlers)
{
    grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(VPos(), kRowH);
    grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // One line and then one page: kRowH + (ClientH() - kRowH) = ClientH().
    EXPECT_EQ(VPos(), ClientH());
    // One code for each action; the bar's own step must not be added to the handler's.
    EXPECT_EQ(grid.vCodes, (std::vector<uint32_t>{SB_LINEDOWN, SB_PAGEDOWN}));
}

// ---- wheel
TEST_F(GridTimeline, WheelNotchPostsLinesOrPages)
{
    // lines is the wheel setting, where -1 means whole pages, and a delta of 120 is one notch.
    struct Case {
        int lines;
        int delta;
        std::vector<uint32_t> codes;
    };
    // In the last case 0xFF88 is 65416, which as a signed 16-bit value is 65416 - 65536 = -120:
    // one notch down.
    const Case cases[] = {
        {3, 120, {SB_LINEUP, SB_LINEUP, SB_LINEUP}},
        {3, -120, {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}},
        {-1, 120, {SB_PAGEUP}},
        {-1, -240, {SB_PAGEDOWN, SB_PAGEDOWN}},
        {1, 0xFF88, {SB_LINEDOWN}},  // the delta is a signed 16-bit value
    };
    for (const Case& c : cases) {
        grid.vCodes.clear();
        grid.SetMouseWheelLines(c.lines);
        grid.OnMouseWheel(0, c.delta, {});
        EXPECT_TRUE(grid.vCodes.empty()) << "posted, not sent";
        ProcessPosted();
        EXPECT_EQ(grid.vCodes, c.codes) << c.lines << " lines, delta " << c.delta;
    }
}

TEST_F(GridTimeline, SmallWheelStepsAddUpToALine)
{
    // Each step of 10 counts three times, as 30 of the 120 a line needs, so three steps give 90
    // and scroll nothing.
    grid.SetMouseWheelLines(3);
    for (int i = 0; i < 3; ++i)
        grid.OnMouseWheel(0, -10, {});
    ProcessPosted();
    EXPECT_TRUE(grid.vCodes.empty());
    grid.OnMouseWheel(0, -10, {});  // 3 lines * 40 of 120 in all: one line
    ProcessPosted();
    EXPECT_EQ(grid.vCodes, (std::vector<uint32_t>{SB_LINEDOWN}));
    grid.vCodes.clear();
    grid.OnMouseWheel(0, -30, {});  // 90 of 120 kept ...
    grid.OnMouseWheel(0, 30, {});   // ... and dropped when the turn changes direction
    ProcessPosted();
    EXPECT_TRUE(grid.vCodes.empty());
    // Two steps up make 90 + 90 = 180, enough for one line. Had the 90 from the other direction
    // been kept, they would add up to only 90 and no line would come.
    grid.OnMouseWheel(0, 30, {});
    ProcessPosted();
    EXPECT_EQ(grid.vCodes, (std::vector<uint32_t>{SB_LINEUP}));
}

TEST_F(GridTimeline, WheelOverTheCellsGoesThroughTheHandler)
{
    grid.SetMouseWheelLines(3);
    QWheelEvent wheel(QPointF(10, 30), grid.viewport()->mapToGlobal(QPointF(10, 30)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
    ProcessPosted();
    // The round brackets matter: they build three equal codes, while braces would make a list of
    // the two values.
    EXPECT_EQ(grid.vCodes, (std::vector<uint32_t>(3, SB_LINEDOWN)));
    EXPECT_EQ(VPos(), 3 * kRowH);  // and not a second time by the bar's own wheel handling
}

TEST_F(GridTimeline, HorizontalLinesAndPagesKeepTheFixedColumns)
{
    Build(30, 8, 1);
    const int max = grid.GetHScrollMax();
    // Seven of the eight columns scroll; the fixed one is left out of the range.
    ASSERT_EQ(max, 7 * kColW - 1);
    grid.OnHScroll(SB_LINERIGHT);
    EXPECT_EQ(grid.GetScrollPosition(SB_HORZ), kColW);
    EXPECT_EQ(grid.GetTopLeftNonFixedCell().col, 2);
    WinRect rect;
    EXPECT_FALSE(grid.GetCellRect(3, 1, &rect));  // scrolled away
    ASSERT_TRUE(grid.GetCellRect(3, 0, &rect));   // the fixed column stays
    EXPECT_EQ(rect.left, 0);
    grid.OnHScroll(SB_PAGERIGHT);
    // A page is the client width less the fixed column, added to the line already scrolled and
    // capped at the end of the bar.
    EXPECT_EQ(grid.GetScrollPosition(SB_HORZ),
              std::min(grid.horizontalScrollBar()->maximum(), kColW + ClientW() - kColW));
    grid.OnHScroll(SB_LEFT);
    EXPECT_EQ(grid.GetScrollPosition(SB_HORZ), 0);
}

TEST_F(GridTimeline, AWheelTurnOverTheTitleTipScrollsItAway)
{
    // The middle of cell (2, 1) while nothing is scrolled.
    const QPoint cell(kColW + kColW / 2, 2 * kRowH + kRowH / 2);
    grid.SetItemText(2, 1, QStringLiteral("2026-12-21 19:53:00 front camera.avi"));
    grid.setFocus();
    // Starts outside, so that the next hover really enters the cell.
    HoverOutside();
    Hover(cell);
    ASSERT_TRUE(grid.GetTitleTip()->isVisible());
    QWheelEvent wheel(cell, grid.viewport()->mapToGlobal(QPointF(cell)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
    ProcessPosted();
    EXPECT_EQ(VPos(), 3 * kRowH);
    EXPECT_FALSE(grid.GetTitleTip()->isVisible());
}

// ---- keeping a cell in view
TEST_F(GridTimeline, EnsureVisibleBringsARowIntoFullView)
{
    grid.EnsureVisible(20, 1);
    WinRect rect;
    ASSERT_TRUE(grid.GetCellRect(20, 1, &rect));
    EXPECT_LE(rect.bottom, ClientH());
    // The grid scrolls only as far as needed: a row coming from below is not carried up to the
    // heading.
    EXPECT_GT(rect.top, kRowH);
    grid.EnsureVisible(2, 1);
    ASSERT_TRUE(grid.GetCellRect(2, 1, &rect));
    // A row coming from above stops right under the heading.
    EXPECT_EQ(rect.top, kRowH);
}

TEST_F(GridTimeline, EnsureVisibleOfTheLastRowEnds)
{
    grid.SetRowHeight(29, 1000);  // taller than the window: it can never fit
    grid.ResetScrollBars();
    grid.EnsureVisible(29, 0);
    // The call has to return although the row never fits whole; being partly shown is enough to
    // count as visible.
    EXPECT_TRUE(grid.IsCellVisible(29, 0));
}

}  // namespace
