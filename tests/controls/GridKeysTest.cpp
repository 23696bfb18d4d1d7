// The timeline grid under the keyboard: where each key takes the focus, what
// the owner hears, and how the view follows.
#include "GridInputFixture.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace controls;
using namespace controls::test;

namespace {

using GridKeys = GridInput;

// A dialog holding a grid above a line edit, for keys that leave the grid.
template <class Grid = CGridCtrl>
struct GridAboveEdit {
    // The layout makes both widgets children of the dialog, which deletes them with itself, so the
    // raw pointers hold as long as this object lives. The grid has five rows, the first a heading,
    // and three columns.
    GridAboveEdit()
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(grid);
        layout->addWidget(edit);
    }
    QWidget dialog;
    Grid* grid = new Grid(5, 3, 1, 0);
    QLineEdit* edit = new QLineEdit;
};

TEST_F(GridKeys, ArrowsStepOverRowsOfHeightZeroAndNotifyTheNewCell)
{
    grid.SetFocusCell(3, 1);
    grid.SetRowHeight(4, 0);
    grid.SetRowHeight(5, 0);
    grid.ResetScrollBars();
    // Empties the list of what the setup caused, so the next Take() returns just what the key
    // sent.
    Take();
    Key(Qt::Key_Down);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(6, 1));
    // The owner hears the change announced and then done, both for the cell arrived at; the
    // skipped rows 4 and 5 are never mentioned.
    EXPECT_EQ(Take(), (std::vector<Heard>{Note(LVN_ITEMCHANGING, 6, 1), Note(LVN_ITEMCHANGED, 6, 1)}));
    Key(Qt::Key_Up);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
    EXPECT_EQ(SelectedCells(), 0);
    ExpectConsistent(grid);
}

TEST_F(GridKeys, NoMoveAtTheEdgesSendsNothing)
{
    struct Case {
        CCellID from;
        Qt::Key key;
    };
    // Each cell already lies against the edge its key points to: 29 is the last row, row 1 the
    // first below the heading, and 0 and 3 are the outer columns.
    const Case cases[] = {
        {{29, 1}, Qt::Key_Down},
        {{1, 1}, Qt::Key_Up},  // the heading is never reached
        {{5, 0}, Qt::Key_Left},
        {{5, 3}, Qt::Key_Right},
    };
    for (const Case& c : cases) {
        grid.SetFocusCell(c.from);
        // The cell is brought into view before the list is emptied, so neither the focus change
        // nor any scrolling from the setup can be taken for a result of the key.
        grid.EnsureVisible(c.from);
        Take();
        Key(c.key);
        EXPECT_EQ(grid.GetFocusCell(), c.from) << c.from.row << "," << c.from.col;
        EXPECT_TRUE(Take().empty()) << c.from.row << "," << c.from.col;
    }
}

TEST_F(GridKeys, LeftAndRightStepOverHiddenColumns)
{
    // Width 0 hides column 2, so the step from column 1 lands on 3 and the way back lands on 1
    // again.
    grid.SetColumnWidth(2, 0);
    grid.SetFocusCell(2, 1);
    Key(Qt::Key_Right);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 3));
    Key(Qt::Key_Left);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
}

TEST_F(GridKeys, DownBelowTheViewScrollsTheFocusIntoSight)
{
    // Read before any key is pressed, because the range changes as soon as the view scrolls. Two
    // steps down from this row must end on a row that was out of sight.
    const int lastShown = grid.GetVisibleNonFixedCellRange().GetMaxRow();
    grid.SetFocusCell(lastShown, 0);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(lastShown + 2, 0));
    EXPECT_GT(VPos(), 0);
    WinRect rect;
    ASSERT_TRUE(grid.GetCellRect(lastShown + 2, 0, &rect));
    // The whole row has to be in view, not just its upper part.
    EXPECT_LE(rect.bottom, ClientH());
}

TEST_F(GridKeys, PageHomeAndEnd)
{
    grid.SetFocusCell(2, 2);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(29, 3));
    EXPECT_GT(VPos(), 0);
    EXPECT_TRUE(grid.IsCellVisible(29, 3));
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 0));
    EXPECT_EQ(VPos(), 0);
    Key(Qt::Key_End);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 3)) << "without Ctrl only the column moves";

    Key(Qt::Key_PageDown);
    // How far a page goes depends on the window's height, so the row is read back instead of being
    // fixed. The row reached must also become the first one shown below the heading.
    const int paged = grid.GetFocusCell().row;
    EXPECT_GT(paged, 1);
    EXPECT_EQ(grid.GetTopLeftNonFixedCell().row, paged);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(grid.GetFocusCell().row, 1);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(grid.GetFocusCell().row, 1) << "already at the top";
    ExpectConsistent(grid);
}

TEST_F(GridKeys, TabMovesAlongTheRowAndWrapsToTheNextShownRow)
{
    // With row 3 hidden, Tab from the end of row 2 goes to the start of row 4, and Shift+Tab must
    // find its way back across the same gap. Qt reports Shift+Tab as a key of its own,
    // Key_Backtab.
    grid.SetRowHeight(3, 0);
    grid.SetFocusCell(2, 2);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 3));
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 0));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 3));
}

TEST_F(GridKeys, TabStaysWithTheGridOnlyWhileItWantsIt)
{
    // Whether Tab leaves the grid shows only when another widget can take the focus, so this uses
    // its own dialog instead of the fixture's grid.
    GridAboveEdit<> d;
    CGridCtrl* grid2 = d.grid;
    QLineEdit* edit = d.edit;
    ASSERT_TRUE(ShowAndWait(d.dialog));
    grid2->SetFocusCell(1, 0);
    grid2->setFocus();
    QTest::keyClick(grid2, Qt::Key_Tab);
    EXPECT_TRUE(grid2->hasFocus());
    EXPECT_EQ(grid2->GetFocusCell(), CCellID(1, 1));
    EXPECT_EQ(grid2->OnGetDlgCode(), DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB);

    // Once Tab is declined, the dialog code drops its Tab bit and the key moves the keyboard focus
    // to the line edit, while the focus cell stays at (1, 1).
    grid2->SetHandleTabKey(false);
    EXPECT_EQ(grid2->OnGetDlgCode(), DLGC_WANTARROWS | DLGC_WANTCHARS);
    QTest::keyClick(grid2, Qt::Key_Tab);
    EXPECT_EQ(grid2->GetFocusCell(), CCellID(1, 1));
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(GridKeys, ATabWrapScrollsTheNewRowsEndIntoView)
{
    Build(30, 9);  // wider than the window
    grid.SetFocusCell(2, 7);
    Key(Qt::Key_End);
    ASSERT_EQ(grid.GetFocusCell(), CCellID(2, 8));
    // Remembered so that the way back can be checked exactly: wrapping forward to column 0 must
    // scroll fully left, and wrapping back to column 8 must restore this very position.
    const int rightmost = grid.GetScrollPosition(SB_HORZ);
    ASSERT_GT(rightmost, 0);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 0));
    EXPECT_EQ(grid.GetScrollPosition(SB_HORZ), 0);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 8));
    EXPECT_TRUE(grid.IsCellVisible(2, 8));
    EXPECT_EQ(grid.GetScrollPosition(SB_HORZ), rightmost);
}

TEST_F(GridKeys, TabCanBeHandedToTheNextControl)
{
    class PassingGrid : public CGridCtrl {
    public:
        using CGridCtrl::CGridCtrl;
        // The flag is set from a derived class. The inherited constructors let GridAboveEdit build
        // this class with the same four counts as the plain grid.
        void PassTab() { m_bTabToNextControl = 1; }
    };
    GridAboveEdit<PassingGrid> d;
    PassingGrid* grid2 = d.grid;
    QLineEdit* edit = d.edit;
    ASSERT_TRUE(ShowAndWait(d.dialog));
    grid2->PassTab();
    grid2->SetFocusCell(1, 0);
    grid2->setFocus();
    QTest::keyClick(grid2, Qt::Key_Tab);
    EXPECT_EQ(grid2->GetFocusCell(), CCellID(1, 0));
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(GridKeys, AltKeysAreTheWindowsAndCtrlTabLeavesTheGrid)
{
    GridAboveEdit<> d;
    CGridCtrl* grid2 = d.grid;
    QLineEdit* edit = d.edit;
    ASSERT_TRUE(ShowAndWait(d.dialog));
    // Editing is allowed here, so that the letter pressed with Alt would have a cell it could open
    // if the grid took it for typing.
    grid2->SetEditable(true);
    grid2->SetFocusCell(1, 0);
    grid2->setFocus();
    QTest::keyClick(grid2, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(grid2, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(grid2->GetFocusCell(), CCellID(1, 0));
    EXPECT_FALSE(grid2->GetCell(1, 0)->IsEditing());

    QTest::keyClick(grid2, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(grid2->GetFocusCell(), CCellID(1, 0));
    EXPECT_TRUE(edit->hasFocus());

    // Hidden, the grid gives the focus on like any widget.
    grid2->setFocus();
    grid2->hide();
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(GridKeys, WithoutAFocusCellKeysDoNothing)
{
    // No focus cell has been set in this test, so the focus is still (-1, -1) and the key has
    // nowhere to start from.
    Key(Qt::Key_Down);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(-1, -1));
    EXPECT_TRUE(Take().empty());
}

TEST_F(GridKeys, CtrlKeypadPlusSizesEveryShownColumnToItsWidestCell)
{
    grid.SetItemText(0, 0, QStringLiteral("Start"));
    grid.SetItemText(7, 0, QStringLiteral("a rather long clip name.avi"));
    grid.SetItemText(0, 1, QStringLiteral("a rather long heading"));
    grid.SetColumnWidth(3, 0);
    grid.SetFocusCell(1, 0);
    // The expected widths are measured from the cells themselves before the key is pressed: the
    // long clip name decides column 0 and the heading decides column 1, so heading cells count as
    // well.
    const int wide0 = grid.GetCell(7, 0)->GetCellExtent().width();
    const int wide1 = grid.GetCell(0, 1)->GetCellExtent().width();
    int narrow = 0;  // empty cells: only the margins
    for (int r = 0; r < grid.GetRowCount(); ++r)
        narrow = std::max(narrow, grid.GetCell(r, 2)->GetCellExtent().width());
    // The keypad modifier is what tells this key from the plus on the main keyboard.
    Key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(grid.GetColumnWidth(0), wide0);
    EXPECT_EQ(grid.GetColumnWidth(1), wide1);
    EXPECT_EQ(grid.GetColumnWidth(2), narrow);
    EXPECT_EQ(grid.GetColumnWidth(3), 0) << "a hidden column stays hidden";
    Key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(grid.GetColumnWidth(0), wide0) << "the main keyboard's plus sizes nothing";
}

}  // namespace
