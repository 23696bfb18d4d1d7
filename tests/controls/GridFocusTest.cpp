// The focus cell: which requests move it, and that the window shows exactly
// what a fresh paint would after it moved or the selection changed.
#include "GridInputFixture.h"

using namespace controls;
using namespace controls::test;

namespace {

using GridFocusRequest = GridInput;

TEST_F(GridFocusRequest, RequestsOutsideTheGridAreRefusedOrKeepTheFocus)
{
    grid.SetFocusCell(4, 1);
    struct Case {
        CCellID request;
        CCellID answer;
        CCellID focusAfter;
    };
    const Case cases[] = {
        {{31, 0}, {0, 0}, {4, 1}},                              // beyond the rows
        {{2, 5}, {0, 0}, {4, 1}},                               // beyond the columns
        {{-2, 1}, {0, 0}, {4, 1}}, {{-1, -1}, {4, 1}, {4, 1}},  // never clears the focus
        {{2, -1}, {4, 1}, {4, 1}}, {{0, 2}, {4, 1}, {1, 2}},    // the heading row: the first data row instead
    };
    for (const Case& c : cases) {
        const CCellID answer = grid.SetFocusCell(c.request);
        EXPECT_EQ(answer, c.answer) << c.request.row << "," << c.request.col;
        EXPECT_EQ(grid.GetFocusCell(), c.focusAfter) << c.request.row << "," << c.request.col;
        ExpectConsistent(grid);
        grid.SetFocusCell(4, 1);
    }
}

TEST_F(GridFocusRequest, TheRowCountItselfPassesAndLeavesNoFocus)
{
    grid.SetFocusCell(4, 1);
    grid.SetFocusCell(30, 0);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(30, 0));
    EXPECT_FALSE(grid.IsValid(grid.GetFocusCell()));
    EXPECT_FALSE(grid.GetCell(4, 1)->IsFocused());
    Take();
    Key(Qt::Key_Down);  // keys want a focus inside the grid
    EXPECT_TRUE(Take().empty());
}

TEST_F(GridFocusRequest, FollowsTheScrollPositionItIsGiven)
{
    // How the main window keeps the playing clip in view: focus, then scroll.
    grid.SetFocusCell(20, 0);
    ASSERT_TRUE(grid.SetScrollPosition(SB_VERT, 15 * kRowH));
    grid.SendVScroll(SB_THUMBPOSITION);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(20, 0));
    EXPECT_TRUE(grid.IsCellVisible(20, 0));
    Key(Qt::Key_Down);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(21, 0));
    ExpectConsistent(grid);
}

// The window after a run of changes painted as they came must equal the
// window painted afresh: no mark left behind, none drawn twice, and the
// headings tracking the focus up to date.
class GridFocusPaint : public GridInput {
protected:
    QImage Incremental() { return Paint().copy(); }
    QImage Fresh()
    {
        grid.Refresh();
        return Paint().copy();
    }
    COLORREF At(const QImage& image, int row, int col)
    {
        return PixelRef(image, col * kColW + kColW / 2, row * kRowH + kRowH / 2);
    }
    // Where the two pictures differ, as "x,y" of the first pixel and a count.
    static std::string Differences(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return "sizes differ";
        int count = 0;
        std::string first;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && count++ < 6)
                    first += std::to_string(x) + "," + std::to_string(y) + ":" +
                             std::to_string(a.pixel(x, y) & 0xFFFFFF) + "/" + std::to_string(b.pixel(x, y) & 0xFFFFFF) +
                             " ";
        return count == 0 ? std::string() : first + " (" + std::to_string(count) + " pixels)";
    }
    static constexpr COLORREF kDarkened = kCellBack & ~0x404B4Du;
};

TEST_F(GridFocusPaint, OnlyTheFocusRowIsDarkenedAfterMoves)
{
    grid.SetFocusCell(2, 0);
    Paint();
    grid.SetFocusCell(5, 1);
    QImage shown = Incremental();
    EXPECT_EQ(At(shown, 2, 1), kCellBack);
    EXPECT_EQ(At(shown, 5, 1), kDarkened);
    // Several moves before one paint.
    grid.SetFocusCell(7, 0);
    grid.SetFocusCell(3, 2);
    grid.SetFocusCell(4, 3);
    shown = Incremental();
    for (int row = 1; row < 9; ++row)
        EXPECT_EQ(At(shown, row, 2), row == 4 ? kDarkened : kCellBack) << "row " << row;
    EXPECT_EQ(Differences(shown, Fresh()), "");
}

TEST_F(GridFocusPaint, SelectionChangesNeverMarkACellTwice)
{
    grid.EnableSelection(true);
    Paint();
    Press(QPoint(kColW / 2, 3 * kRowH + 5));
    bDown = true;
    Move(QPoint(2 * kColW + 5, 6 * kRowH + 5));
    Paint();
    Move(QPoint(kColW + 5, 4 * kRowH + 5));  // the rectangle shrinks
    Release(QPoint(kColW + 5, 4 * kRowH + 5));
    bDown = false;
    Paint();
    Press(QPoint(3 * kColW + 5, 8 * kRowH + 5));  // a new selection elsewhere
    const QImage shown = Incremental();
    EXPECT_EQ(grid.GetFocusCell(), CCellID(8, 3));
    EXPECT_EQ(SelectedCells(), 1);
    EXPECT_EQ(Differences(shown, Fresh()), "");
}

TEST_F(GridFocusPaint, EveryStepOfAClickAndDragShowsWhatAFreshPaintWould)
{
    const auto check = [this](const char* step) {
        const QImage shown = Incremental();
        EXPECT_EQ(Differences(shown, Fresh()), "") << step;
    };
    grid.EnableSelection(true);
    Paint();
    Press(QPoint(kColW / 2, 3 * kRowH + 5));
    check("press");
    bDown = true;
    Move(QPoint(2 * kColW + 5, 6 * kRowH + 5));
    check("drag");
    Move(QPoint(kColW + 5, 4 * kRowH + 5));
    check("drag back");
    Release(QPoint(kColW + 5, 4 * kRowH + 5));
    bDown = false;
    check("release");
    Press(QPoint(3 * kColW + 5, 8 * kRowH + 5));
    check("press elsewhere");
    Release(QPoint(3 * kColW + 5, 8 * kRowH + 5));
    check("release elsewhere");
}

TEST_F(GridFocusPaint, TrackedHeadingsFollowTheFocus)
{
    grid.SetTrackFocusCell(true);
    grid.Refresh();
    grid.SetFocusCell(2, 0);
    Paint();
    grid.SetFocusCell(3, 2);
    const QImage shown = Incremental();
    EXPECT_EQ(Differences(shown, Fresh()), "");
}

}  // namespace
