// The timeline grid under the mouse: what a press, a release, a double and a
// right click move, and what the owner hears, in order.
#include "GridInputFixture.h"

#include <functional>

using namespace controls;
using namespace controls::test;

namespace {

using GridMouse = GridInput;

// The press sends LVN_ITEMCHANGING and takes the capture. The release gives the capture up and
// sends LVN_ITEMCHANGED, then NM_CLICK, so an owner can rely on the focus being settled by the
// time it hears the click.
TEST_F(GridMouse, ClickMovesFocusAndNotifiesInOrderThenPostsTheCommand)
{
    Press(At(3, 1));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
    EXPECT_EQ(grid.GetClickedCell(), CCellID(3, 1));
    EXPECT_TRUE(grid.HasCapture());
    EXPECT_EQ(heard, (std::vector<Heard>{Note(LVN_ITEMCHANGING, 3, 1)}));
    heard.clear();

    Release(At(3, 1));
    EXPECT_FALSE(grid.HasCapture());
    EXPECT_FALSE(grid.IsSelectionTimerRunning());
    EXPECT_EQ(grid.GetMouseMode(), MOUSE_NOTHING);
    // The command is posted: it comes after the sent notifications.
    EXPECT_EQ(heard, (std::vector<Heard>{Note(LVN_ITEMCHANGED, 3, 1), Note(NM_CLICK, 3, 1)}));
    // heard was read first because Take() also delivers what is still posted: the same two
    // notifications come back, now with the command behind them.
    EXPECT_EQ(Take(), (std::vector<Heard>{Note(LVN_ITEMCHANGED, 3, 1), Note(NM_CLICK, 3, 1), Command()}));
    // Selection is off in the timeline: no cell ever carries the bit.
    EXPECT_EQ(SelectedCells(), 0);
    ExpectConsistent(grid);
}

TEST_F(GridMouse, ClickOnTheHeadingMovesNothing)
{
    grid.SetFocusCell(4, 2);
    // Discards what the set-up caused, so the list checked below starts with the press.
    Take();
    Press(At(0, 1));
    Release(At(0, 1));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 2));
    EXPECT_EQ(SelectedCells(), 0);
    // The three notifications name different cells: changing and click carry the pressed heading
    // cell (0, 1), while changed carries the cell that really has the focus, still (4, 2).
    EXPECT_EQ(Take(), (std::vector<Heard>{Note(LVN_ITEMCHANGING, 0, 1), Note(LVN_ITEMCHANGED, 4, 2),
                                          Note(NM_CLICK, 0, 1), Command()}));
}

TEST_F(GridMouse, FromTheHeadingADragIntoTheRowsMovesTheFocusQuietly)
{
    grid.SetFocusCell(4, 2);
    Take();
    Press(At(0, 1));
    // bDown stands for the held button. A move that finds it false ends the press instead of
    // dragging, so it must be set before Move().
    bDown = true;
    Move(At(6, 1));
    Release(At(6, 1));
    bDown = false;
    EXPECT_EQ(grid.GetFocusCell(), CCellID(6, 1));
    EXPECT_EQ(SelectedCells(), 0);
    // The drag is quiet because no LVN_ITEMCHANGING is sent for (6, 1). Only the closing
    // LVN_ITEMCHANGED names the cell the drag reached, and NM_CLICK still names the pressed one.
    EXPECT_EQ(Take(), (std::vector<Heard>{Note(LVN_ITEMCHANGING, 0, 1), Note(LVN_ITEMCHANGED, 6, 1),
                                          Note(NM_CLICK, 0, 1), Command()}));
}

TEST_F(GridMouse, PressOutsideTheCellsPostsNoCommand)
{
    grid.SetRowCount(5);  // rows end well above the bottom of the window
    Take();
    // The count of 5 includes the heading, so the rows end at 5 * kRowH and a point 30 pixels
    // lower meets no cell.
    const QPoint below(10, 5 * kRowH + 30);
    Press(below);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(-1, -1));
    EXPECT_TRUE(Take().empty());
    Release(below);
    // Other notifications on the release are allowed here; only a posted command fails the test.
    for (const Heard& h : Take())
        EXPECT_NE(h.msg, static_cast<uint32_t>(WM_COMMAND));
}

TEST_F(GridMouse, DoubleClickSendsOnlyTheDoubleClickNotification)
{
    Press(At(2, 0));
    Release(At(2, 0));
    // Throws away the notifications and the command of the first click, leaving only what the
    // double click itself causes.
    Take();
    // Qt delivers a double click as an event of its own in place of the second press, so it is
    // sent directly rather than through Press().
    QMouseEvent dbl(QEvent::MouseButtonDblClick, At(2, 0), grid.viewport()->mapToGlobal(At(2, 0)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &dbl);
    EXPECT_EQ(Take(), (std::vector<Heard>{Note(NM_DBLCLK, 2, 0)}));
}

TEST_F(GridMouse, RightClickMovesFocusOnACellAndReportsNoneOutside)
{
    grid.SetRowCount(5);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, At(3, 2));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 2));
    // The focus moved, yet neither a changing nor a changed notification is sent, and no command
    // is posted.
    EXPECT_EQ(Take(), (std::vector<Heard>{Note(NM_RCLICK, 3, 2)}));
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, QPoint(10, 5 * kRowH + 30));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 2));
    // A right click outside is still reported, with -1 for row and column, and the focus stays on
    // the last cell.
    EXPECT_EQ(Take(), (std::vector<Heard>{Note(NM_RCLICK, -1, -1)}));
}

TEST_F(GridMouse, HeldBelowTheWindowScrollsAndMovesTheFocusEachTick)
{
    Press(At(5, 1));
    bDown = true;
    // The point lies 15 pixels below the client area but keeps the x of column 1, so only the row
    // can change.
    Move(QPoint(At(5, 1).x(), ClientH() + 15));
    EXPECT_TRUE(grid.IsSelectionTimerRunning());
    const CCellID before = grid.GetFocusCell();
    const int top = VPos();
    grid.OnTimer(CGridCtrl::kSelectionTimerId + 1);
    EXPECT_EQ(grid.GetFocusCell(), before) << "a stranger's timer id is ignored";
    // Calling the handler by hand gives twenty ticks at once, so the result does not depend on
    // real time passing.
    for (int i = 0; i < 20; ++i)
        grid.OnTimer(CGridCtrl::kSelectionTimerId);
    EXPECT_GT(grid.GetFocusCell().row, before.row);
    EXPECT_GT(VPos(), top);
    EXPECT_TRUE(grid.IsCellVisible(grid.GetFocusCell().row, 1));
    Release(QPoint(At(5, 1).x(), ClientH() + 15));
    EXPECT_FALSE(grid.IsSelectionTimerRunning());
    ExpectConsistent(grid);
}

TEST_F(GridMouse, AnotherWindowTakingTheMouseStopsTheTimer)
{
    Press(At(2, 1));
    // The press alone starts the timer; no move is needed first.
    ASSERT_TRUE(grid.IsSelectionTimerRunning());
    grid.OnCaptureChanged();
    EXPECT_FALSE(grid.IsSelectionTimerRunning());
    EXPECT_FALSE(grid.HasCapture());
}

TEST_F(GridMouse, APressWhoseReleaseGoesElsewhereEndsWithoutIt)
{
    // lose() takes the coming release away from the grid, and restore() makes the grid usable
    // again for the next case.
    struct Case {
        const char* what;
        std::function<void()> lose;
        std::function<void()> restore;
    };
    const Case cases[] = {
        {"another window took the focus",
         [&] {
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QCoreApplication::sendEvent(&grid, &out);
         },
         [] {}},
        {"the grid was hidden", [&] { grid.hide(); }, [&] { ASSERT_TRUE(ShowAndWait(grid)); }},
        {"the grid was disabled", [&] { grid.setEnabled(false); }, [&] { grid.setEnabled(true); }},
        {"a move came without the button",
         [&] {
             bDown = false;
             Move(At(4, 1));
         },
         [] {}},
    };
    for (const Case& c : cases) {
        // Puts the focus back, since the drag of the previous case may have moved it.
        grid.SetFocusCell(3, 1);
        Press(At(3, 1));
        bDown = true;
        Move(QPoint(At(3, 1).x(), ClientH() + 15));  // held below: the timer runs
        ASSERT_TRUE(grid.IsSelectionTimerRunning()) << c.what;
        c.lose();
        // Restoring before the checks also shows that a grid shown or enabled again does not take
        // up the old drag.
        c.restore();
        EXPECT_FALSE(grid.IsSelectionTimerRunning()) << c.what;
        EXPECT_FALSE(grid.HasCapture()) << c.what;
        EXPECT_EQ(grid.GetMouseMode(), MOUSE_NOTHING) << c.what;
        const CCellID focus = grid.GetFocusCell();
        bDown = false;
        Move(At(8, 2));  // no button held: nothing is dragged any more
        EXPECT_EQ(grid.GetFocusCell(), focus) << c.what;
    }
}

// A grid that selects: dragging a rectangle of cells.
class GridMouseSelect : public GridInput {
protected:
    void SetUp() override
    {
        // The base set-up leaves selection off, so it is switched on afterwards.
        GridInput::SetUp();
        grid.EnableSelection(true);
    }
};

TEST_F(GridMouseSelect, DragSelectsTheRectangleAndNeverFocusesTheHeading)
{
    Press(At(3, 1));
    bDown = true;
    Move(At(5, 2));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(5, 2));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(3, 1, 5, 2));
    // Rows 3 to 5 by columns 1 to 2 make 3 * 2 = 6 cells.
    EXPECT_EQ(SelectedCells(), 6);
    Move(At(0, 3));  // into the heading row
    // Over the heading the focus keeps the last row it had; the column is left unchecked.
    EXPECT_EQ(grid.GetFocusCell().row, 5);
    Release(At(0, 3));
    ExpectConsistent(grid);
}

TEST_F(GridMouseSelect, CtrlClickAddsToTheSelectionAndCtrlClickOnASelectedCellTakesItOut)
{
    Press(At(2, 0));
    Release(At(2, 0));
    Press(At(4, 1), Qt::ControlModifier);
    Release(At(4, 1), Qt::ControlModifier);
    EXPECT_TRUE(grid.IsCellSelected(2, 0));
    EXPECT_TRUE(grid.IsCellSelected(4, 1));
    EXPECT_EQ(SelectedCells(), 2);
    // Ctrl on a selected cell takes out just that cell and leaves (4, 1) selected.
    Press(At(2, 0), Qt::ControlModifier);
    Release(At(2, 0), Qt::ControlModifier);
    EXPECT_FALSE(grid.IsCellSelected(2, 0));
    EXPECT_TRUE(grid.IsCellSelected(4, 1));
    ExpectConsistent(grid);
}

TEST_F(GridMouseSelect, ShiftExtendsTheSelectionFromWhereItStarted)
{
    Press(At(3, 1));
    Release(At(3, 1));
    Press(At(5, 2), Qt::ShiftModifier);
    Release(At(5, 2), Qt::ShiftModifier);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(3, 1, 5, 2));
    EXPECT_EQ(SelectedCells(), 6);
    // The rectangle still grows from (3, 1), where the plain click was, although the focus was
    // already at (5, 2). Measured from the focus it would be only (5, 2) to (6, 2).
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(6, 2));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(3, 1, 6, 2));
    Key(Qt::Key_Down);  // without Shift the selection starts afresh
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(7, 2, 7, 2));
    ExpectConsistent(grid);
}

}  // namespace

namespace {

TEST_F(GridMouse, HoverOverACellTooNarrowForItsTextShowsTheTitleTipUnlessTipsAreOff)
{
    grid.EnableTitleTips(true);
    grid.SetItemText(2, 1, QStringLiteral("a clip name far too long for its column.avi"));
    grid.setFocus();
    grid.activateWindow();
    Move(At(2, 1));
    ASSERT_TRUE(grid.GetTitleTip()->isVisible());
    // The tip is checked for a part of the text, not for the exact string.
    EXPECT_TRUE(grid.GetTitleTip()->ShownText().contains(QStringLiteral("far too long")));
    Move(At(3, 1));
    EXPECT_FALSE(grid.GetTitleTip()->isVisible());
    grid.EnableTitleTips(false);
    // The same cell with the same long text raised the tip before, so only the switch can make the
    // difference.
    Move(At(2, 1));
    EXPECT_FALSE(grid.GetTitleTip()->isVisible());
}

}  // namespace
