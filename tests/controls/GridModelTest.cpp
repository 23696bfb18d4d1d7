// The grid's model: counts and sizes, fixed bits, cells and items, the
// selection and the focus, the modified flags, fonts and system colours.
#include "GridTestSupport.h"

#include "controls/base/SysColors.h"
#include "controls/grid/CGridCtrl.h"
#include "support/WidgetTestSupport.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

#include <functional>
#include <new>

using namespace controls;
using controls::test::CrispFont;
using controls::test::ExpectConsistent;
using controls::test::SpyCell;

namespace {

// ---- counts

TEST(GridModel, ConstructionCounts)
{
    struct Case {
        int rows, cols, fixedRows, fixedCols;
        int expRows, expCols;
    };
    // The fixed counts are kept as asked and the totals give way: four fixed rows in a grid of two
    // make four rows, while the two columns stay as they are.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},
        {5, 3, 1, 1, 5, 3},
        {2, 2, 4, 0, 4, 2},  // more fixed rows than rows: the rows grow
        {3, 3, 0, 5, 3, 5},
    };
    for (const Case& c : cases) {
        // Names the case in any failure below, since all cases share the same checks.
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.cols << " fixed " << c.fixedRows << "," << c.fixedCols);
        CGridCtrl grid(c.rows, c.cols, c.fixedRows, c.fixedCols);
        EXPECT_EQ(grid.GetRowCount(), c.expRows);
        EXPECT_EQ(grid.GetColumnCount(), c.expCols);
        EXPECT_EQ(grid.GetFixedRowCount(), c.fixedRows);
        EXPECT_EQ(grid.GetFixedColumnCount(), c.fixedCols);
        ExpectConsistent(grid);
    }
}

// One step of a count sequence and the counts it must leave.
struct CountStep {
    // Shown as the trace message when a check after this step fails.
    const char* what;
    std::function<bool(CGridCtrl&)> apply;
    int rows, cols, fixedRows, fixedCols;
};

TEST(GridModel, CountChangesKeepTheFixedBitsAndSizes)
{
    // The steps run on one grid, and each starts from the counts the one before left, so adding or
    // moving a step changes what the later ones must expect. Lowering a total pulls the fixed
    // count down with it (8 rows with 2 fixed become 1 and 1), and raising a fixed count pulls the
    // total up (3 fixed rows make 3 rows). A fixed count that was lowered does not come back when
    // the total grows again.
    const CountStep steps[] = {
        {"rows 5", [](CGridCtrl& g) { return g.SetRowCount(5); }, 5, 0, 0, 0},
        {"cols 4", [](CGridCtrl& g) { return g.SetColumnCount(4); }, 5, 4, 0, 0},
        {"fixed rows 2", [](CGridCtrl& g) { return g.SetFixedRowCount(2); }, 5, 4, 2, 0},
        {"fixed cols 1", [](CGridCtrl& g) { return g.SetFixedColumnCount(1); }, 5, 4, 2, 1},
        {"cols 6", [](CGridCtrl& g) { return g.SetColumnCount(6); }, 5, 6, 2, 1},
        {"rows 8", [](CGridCtrl& g) { return g.SetRowCount(8); }, 8, 6, 2, 1},
        {"rows 1 lowers fixed rows", [](CGridCtrl& g) { return g.SetRowCount(1); }, 1, 6, 1, 1},
        {"fixed rows 3 grows rows", [](CGridCtrl& g) { return g.SetFixedRowCount(3); }, 3, 6, 3, 1},
        {"fixed cols 8 grows cols", [](CGridCtrl& g) { return g.SetFixedColumnCount(8); }, 3, 8, 3, 8},
        {"fixed cols 2", [](CGridCtrl& g) { return g.SetFixedColumnCount(2); }, 3, 8, 3, 2},
        {"fixed rows 0", [](CGridCtrl& g) { return g.SetFixedRowCount(0); }, 3, 8, 0, 2},
        {"cols 1 lowers fixed cols", [](CGridCtrl& g) { return g.SetColumnCount(1); }, 3, 1, 0, 1},
        {"cols 0", [](CGridCtrl& g) { return g.SetColumnCount(0); }, 3, 0, 0, 0},
        {"cols 2 again", [](CGridCtrl& g) { return g.SetColumnCount(2); }, 3, 2, 0, 0},
    };
    CGridCtrl grid;
    for (const CountStep& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_TRUE(s.apply(grid));
        EXPECT_EQ(grid.GetRowCount(), s.rows);
        EXPECT_EQ(grid.GetColumnCount(), s.cols);
        EXPECT_EQ(grid.GetFixedRowCount(), s.fixedRows);
        EXPECT_EQ(grid.GetFixedColumnCount(), s.fixedCols);
        ExpectConsistent(grid);
        // Every position within the counts must have a cell, also after rows or columns were
        // dropped and added again.
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.cols; ++c)
                EXPECT_NE(grid.GetCell(r, c), nullptr) << r << "," << c;
    }
    // A negative count is refused and leaves the grid as the last step did, with 3 rows.
    EXPECT_FALSE(grid.SetRowCount(-1));
    EXPECT_FALSE(grid.SetColumnCount(-2));
    EXPECT_EQ(grid.GetRowCount(), 3);
}

TEST(GridModel, LeavingTheHeadingsResetsColoursButCornerCellsStayFixed)
{
    CGridCtrl grid(4, 4, 2, 2);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Each cell gets its own pair of colours, with row and column in the first two parts
            // and 1 or 2 in the last, so a colour that turns up in the wrong cell or as the wrong
            // kind can be told apart.
            grid.GetCell(r, c)->SetBackClr(RGB(r, c, 1));
            grid.GetCell(r, c)->SetTextClr(RGB(r, c, 2));
        }
    ASSERT_TRUE(grid.SetFixedRowCount(1));
    // Row 1 left the headings: its ordinary cells lose their colours ...
    EXPECT_EQ(grid.GetCell(1, 3)->GetBackClr(), CLR_DEFAULT);
    EXPECT_EQ(grid.GetCell(1, 3)->GetTextClr(), CLR_DEFAULT);
    // ... while its cells in the fixed columns stay headings with their colours.
    EXPECT_EQ(grid.GetCell(1, 1)->GetState() & (CELL_FIXED | CELL_FIXEDCOL | CELL_FIXEDROW),
              static_cast<uint32_t>(CELL_FIXED | CELL_FIXEDCOL));
    // The cell lost only its fixed row bit. It is still a heading through column 1, so its colour
    // is not reset.
    EXPECT_EQ(grid.GetCell(1, 1)->GetBackClr(), RGB(1, 1, 1));
    // Untouched rows keep theirs.
    EXPECT_EQ(grid.GetCell(3, 3)->GetBackClr(), RGB(3, 3, 1));
    // Cells that become headings start from the heading defaults.
    ASSERT_TRUE(grid.SetFixedRowCount(3));
    // The fixed rows go from one to three, which takes in row 2. Until then this cell still had
    // its own RGB(2, 3, 1).
    EXPECT_EQ(grid.GetCell(2, 3)->GetBackClr(), CLR_DEFAULT);
    ExpectConsistent(grid);
}

TEST(GridModel, NewCellsTakeTheirDefaultCellsFormat)
{
    CGridCtrl grid;
    // The formats have to be set before the counts, because a cell takes its format when it is
    // made. The two arguments say whether the default is for fixed rows and for fixed columns.
    grid.GetDefaultCell(true, false)->SetFormat(DT_CENTER | DT_SINGLELINE);
    grid.GetDefaultCell(false, false)->SetFormat(DT_RIGHT | DT_SINGLELINE);
    grid.SetFixedRowCount(1);
    grid.SetRowCount(2);
    // With no columns the two rows have no cells yet; this call makes both, (0, 0) as a heading
    // and (1, 0) as an ordinary cell.
    grid.SetColumnCount(1);
    EXPECT_EQ(grid.GetCell(0, 0)->GetFormat(), static_cast<uint32_t>(DT_CENTER | DT_SINGLELINE));
    EXPECT_EQ(grid.GetCell(1, 0)->GetFormat(), static_cast<uint32_t>(DT_RIGHT | DT_SINGLELINE));
    // The format is copied, not looked up: a later default change leaves the cell alone.
    grid.GetDefaultCell(false, false)->SetFormat(DT_LEFT);
    EXPECT_EQ(grid.GetCell(1, 0)->GetFormat(), static_cast<uint32_t>(DT_RIGHT | DT_SINGLELINE));
}

// Cells are made until the budget runs out, then allocation fails.
class FailingFactory {
public:
    explicit FailingFactory(int budget) : m_budget(budget) {}
    // With a budget of 7 the first seven calls return a cell and the eighth finds 0 and throws.
    // The count then goes below zero, so further calls keep throwing until Refill() sets it anew.
    std::unique_ptr<CGridCellBase> operator()()
    {
        if ((*m_left)-- <= 0)
            throw std::bad_alloc();
        return std::make_unique<CGridCell>();
    }
    void Refill(int budget) { *m_left = budget; }

private:
    int m_budget;
    // Copies of the factory share this one count, so Refill() on the test's object also reaches a
    // copy held elsewhere. It is declared after m_budget because its initialiser reads that
    // member, and members are initialised in order of declaration.
    std::shared_ptr<int> m_left = std::make_shared<int>(m_budget);
};

TEST(GridModel, RunningOutOfMemoryKeepsTheRowsAndColumnsBuilt)
{
    // Starting without rows means that no cells are needed until the factory has been set.
    CGridCtrl grid(0, 3);
    FailingFactory factory(7);  // two rows of three, then one cell of the third row
    grid.SetDefaultCellType(factory);
    // The call reports failure but keeps what was finished: rows 0 and 1 use six cells, row 2 gets
    // one and fails on its second, so the incomplete row is dropped and two rows remain.
    EXPECT_FALSE(grid.SetRowCount(5));
    EXPECT_EQ(grid.GetRowCount(), 2);
    ExpectConsistent(grid);

    factory.Refill(3);  // one more column for two rows, then half of the next
    // The same holds for columns: column 3 takes two cells, one for each row, and column 4 fails
    // on its second, so the grid ends with four columns.
    EXPECT_FALSE(grid.SetColumnCount(6));
    EXPECT_EQ(grid.GetColumnCount(), 4);
    ExpectConsistent(grid);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NE(grid.GetCell(r, c), nullptr);
}

TEST(GridModel, AFactoryWithoutCellsLeavesMissingCells)
{
    CGridCtrl grid;
    // Returning no cell is not a failure of the count change: the rows and columns exist, but
    // their cells are null.
    grid.SetDefaultCellType([] { return std::unique_ptr<CGridCellBase>(); });
    ASSERT_TRUE(grid.SetRowCount(2));
    ASSERT_TRUE(grid.SetColumnCount(2));
    EXPECT_EQ(grid.GetCell(1, 1), nullptr);
    GridItem item;
    item.row = item.col = 1;
    item.mask = GVIF_TEXT;
    // Writing to a missing cell is refused, and reading from one gives an empty text and a state
    // of 0.
    EXPECT_FALSE(grid.SetItem(&item));
    EXPECT_FALSE(grid.SetItemState(1, 1, CELL_SELECTED));
    EXPECT_EQ(grid.GetItemText(1, 1), QString());
    EXPECT_EQ(grid.GetItemState(1, 1), 0u);
    // Changing the fixed rows goes over cells of row 0 that do not exist, so the grid has to pass
    // over null cells here too.
    ASSERT_TRUE(grid.SetFixedRowCount(1));
    ExpectConsistent(grid);
}

// ---- sizes

TEST(GridModel, SizesOfNewRowsAndColumnsAndTheirSums)
{
    CGridCtrl grid(3, 3, 1, 1);
    // Row heights come from the default cell for ordinary cells, but column widths from the one
    // for fixed columns, even for column 2, which is not fixed.
    const int rowHeight = grid.GetDefaultCell(false, false)->GetHeight();
    const int colWidth = grid.GetDefaultCell(false, true)->GetWidth();
    EXPECT_EQ(grid.GetRowHeight(2), rowHeight);
    EXPECT_EQ(grid.GetColumnWidth(2), colWidth);
    ASSERT_TRUE(grid.SetRowHeight(0, 21));
    ASSERT_TRUE(grid.SetRowHeight(1, 24));
    ASSERT_TRUE(grid.SetColumnWidth(0, 50));
    ASSERT_TRUE(grid.SetColumnWidth(2, 0));
    EXPECT_EQ(grid.GetFixedRowHeight(), 21);
    EXPECT_EQ(grid.GetFixedColumnWidth(), 50);
    // The virtual size covers the headings as well as the ordinary cells, and a hidden column adds
    // nothing: the width is 50 + colWidth + 0.
    EXPECT_EQ(grid.GetVirtualHeight(), 21 + 24 + rowHeight);
    EXPECT_EQ(grid.GetVirtualWidth(), 50 + colWidth);

    struct Bad {
        bool row;
        int index, size;
    };
    // Refused are negative sizes and indexes outside 0 to 2. A size of 0 is valid, as it hides the
    // row or column.
    for (const Bad& b : {Bad{true, 1, -1}, Bad{true, 3, 5}, Bad{true, -1, 5}, Bad{false, 3, 10}, Bad{false, 0, -5}}) {
        EXPECT_FALSE(b.row ? grid.SetRowHeight(b.index, b.size) : grid.SetColumnWidth(b.index, b.size));
    }
    EXPECT_EQ(grid.GetRowHeight(1), 24);
    EXPECT_EQ(grid.GetColumnWidth(0), 50);
    // An index outside the grid is answered with -1, which cannot be mistaken for the height 0 of
    // a hidden row.
    EXPECT_EQ(grid.GetRowHeight(-1), -1);
}

TEST(GridModel, ScrollRangeFollowsTheRowsThatDoNotFit)
{
    CGridCtrl grid(1, 1, 1, 0);
    // The scroll range depends on how much fits, so the grid gets a definite size and is shown
    // before anything is measured.
    grid.resize(200, 100);
    ASSERT_TRUE(controls::test::ShowAndWait(grid));
    grid.SetColumnWidth(0, 100);
    grid.SetRowHeight(0, 20);
    EXPECT_EQ(grid.GetVScrollMax(), 0);
    grid.SetRowCount(11);
    for (int r = 1; r < 11; ++r)
        grid.SetRowHeight(r, 24);
    // Only the ten ordinary rows count, since the heading does not scroll. The range starts at 0,
    // so 240 pixels give a maximum of 239.
    EXPECT_EQ(grid.GetVScrollMax(), 10 * 24 - 1);
    EXPECT_EQ(grid.GetHScrollMax(), 0);
    // While redraw is off the range stays; switching it on brings it up to date.
    grid.SetRedraw(false);
    grid.SetRowCount(2);
    EXPECT_EQ(grid.GetVScrollMax(), 10 * 24 - 1);
    grid.SetRedraw(true);
    // The heading and the one row left need 20 + 24 = 44 pixels, which fit, so there is nothing to
    // scroll.
    EXPECT_EQ(grid.GetVScrollMax(), 0);
}

// ---- items

TEST(GridModel, SetItemAppliesTheMaskInOrderAfterMarkingTheCell)
{
    // The cells write to this list through a pointer, so it is declared before the grid and
    // outlives it.
    std::vector<std::string> log;
    CGridCtrl grid;
    grid.SetDefaultCellType([&log] { return std::make_unique<SpyCell>(&log); });
    grid.SetRowCount(2);
    grid.SetColumnCount(2);
    // Drops the calls made while the cells were built and given their defaults.
    log.clear();

    GridItem item;
    item.row = 1;
    item.col = 1;
    // The nine bits select all nine fields filled in below.
    item.mask = 0x1FF;
    item.strText = QStringLiteral("G1-1");
    item.lParam = 9;
    item.iImage = 3;
    item.nState = CELL_READONLY;
    item.nFormat = DT_CENTER;
    item.crBkClr = RGB(1, 1, 1);
    item.crFgClr = RGB(2, 2, 2);
    item.lfFont = controls::test::CrispLogFont(12);
    item.nMargin = 4;
    ASSERT_TRUE(grid.SetItem(&item));
    // The first "state" is the grid marking the cell as modified and the second applies nState
    // from the record; the other entries are one call for each remaining field.
    const std::vector<std::string> order = {"state",  "text",    "data",    "image", "state",
                                            "format", "backclr", "textclr", "font",  "margin"};
    EXPECT_EQ(log, order);
    const CGridCellBase& cell = *grid.GetCell(1, 1);
    EXPECT_EQ(cell.GetText(), QStringLiteral("G1-1"));
    EXPECT_EQ(cell.GetImage(), 3);
    EXPECT_EQ(cell.GetData(), 9);
    // The record's state has no modified bit, so it clears the mark again.
    EXPECT_EQ(cell.GetState(), static_cast<uint32_t>(CELL_READONLY));
    EXPECT_TRUE(grid.GetModified());
    EXPECT_EQ(cell.GetMargin(), 4u);
    // A negative lfHeight gives the character height in pixels, so -12 is the 12 pixel font.
    EXPECT_EQ(cell.GetFont()->lfHeight, -12);

    // Only the masked fields change.
    log.clear();
    // The background colour is changed in the record without its mask bit, so it shows that
    // unmasked fields are ignored.
    item.mask = GVIF_TEXT | GVIF_FGCLR;
    item.strText = QStringLiteral("again");
    item.crFgClr = RGB(3, 3, 3);
    item.crBkClr = RGB(4, 4, 4);
    ASSERT_TRUE(grid.SetItem(&item));
    EXPECT_EQ(log, (std::vector<std::string>{"state", "text", "textclr"}));
    EXPECT_EQ(cell.GetBackClr(), RGB(1, 1, 1));
    // This time the record's state is not applied, so the modified mark set first survives.
    EXPECT_TRUE(cell.IsModified());

    EXPECT_FALSE(grid.SetItem(nullptr));
    // The rows are 0 and 1, so 2 is one past the end.
    item.row = 2;
    EXPECT_FALSE(grid.SetItem(&item));
}

TEST(GridModel, ItemTextAndEditability)
{
    CGridCtrl grid(2, 2);
    EXPECT_TRUE(grid.SetItemText(1, 0, QStringLiteral("x")));
    EXPECT_EQ(grid.GetItemText(1, 0), QStringLiteral("x"));
    EXPECT_TRUE(grid.GetCell(1, 0)->IsModified());
    EXPECT_FALSE(grid.SetItemText(2, 0, QStringLiteral("y")));
    // Outside the grid the text is empty but not a null string. Comparing with QString() would not
    // show this, as Qt treats the two as equal.
    EXPECT_FALSE(grid.GetItemText(5, 5).isNull());

    EXPECT_TRUE(grid.IsCellEditable(0, 0));
    grid.SetItemState(0, 0, CELL_READONLY);
    EXPECT_FALSE(grid.IsCellEditable(0, 0));
    // The grid's own switch comes before the state of its cells: (1, 1) is not read-only and still
    // cannot be edited.
    grid.SetEditable(false);
    EXPECT_FALSE(grid.IsCellEditable(1, 1));
}

TEST(GridModel, ModifiedFlags)
{
    CGridCtrl grid(3, 3);
    // Without a cell the call is for the whole grid. It gives the test a known start, whatever
    // building the grid has marked.
    grid.SetModified(false);
    EXPECT_FALSE(grid.GetModified());
    // Marking a single cell marks the grid as well.
    grid.SetModified(true, 1, 1);
    grid.SetModified(true, 2, 0);
    EXPECT_TRUE(grid.GetModified());
    EXPECT_TRUE(grid.GetCell(1, 1)->IsModified());
    grid.SetModified(false, 1, 1);  // the grid stays modified through the other cell
    EXPECT_FALSE(grid.GetCell(1, 1)->IsModified());
    EXPECT_TRUE(grid.GetCell(2, 0)->IsModified());
    grid.SetModified(false);  // clearing the grid's flag clears every cell
    EXPECT_FALSE(grid.GetCell(2, 0)->IsModified());
    // Count changes mark the grid.
    grid.SetRowCount(4);
    // The flag was cleared just before the rows changed, so it can only have been set by that
    // change.
    EXPECT_TRUE(grid.GetModified());
}

// ---- selection

class GridSelection : public testing::Test {
protected:
    // One heading row and one heading column leave rows 1 to 5 and columns 1 to 4, 20 cells that
    // can be selected.
    CGridCtrl grid{6, 5, 1, 1};

    // Counts the selected bits in the cells themselves, so it can be compared with what the grid
    // reports about its selection.
    int Selected() const
    {
        int n = 0;
        for (int r = 0; r < grid.GetRowCount(); ++r)
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                n += grid.GetCell(r, c)->IsSelected();
        return n;
    }
};

TEST_F(GridSelection, RangesAreClampedOutOfTheHeadings)
{
    // The last argument tells selecting from deselecting. The range starts in the corner heading
    // and is cut to (1, 1) to (2, 2), which leaves four cells.
    ASSERT_TRUE(grid.SetSelectedRange(0, 0, 2, 2, false, true));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 2, 2));
    EXPECT_EQ(Selected(), 4);
    EXPECT_TRUE(grid.IsCellSelected(2, 2));
    EXPECT_FALSE(grid.IsCellSelected(0, 0));
    ExpectConsistent(grid);

    // A new range replaces the old one.
    ASSERT_TRUE(grid.SetSelectedRange(3, 3, 5, 4, false, true));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(3, 3, 5, 4));
    EXPECT_EQ(Selected(), 6);
    // Deselecting part of it keeps the rest.
    ASSERT_TRUE(grid.SetSelectedRange(3, 3, 3, 4, false, false));
    // Row 3 is taken out of rows 3 to 5, so the reported range shrinks to what is still selected.
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(4, 3, 5, 4));
    ExpectConsistent(grid);
    grid.SelectAllCells();
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 5, 4));
    EXPECT_EQ(Selected(), 20);
}

TEST_F(GridSelection, StateChangesKeepTheSelectionInStep)
{
    grid.SetSelectedRange(1, 1, 3, 3, false, true);
    ASSERT_EQ(grid.GetSelectedCount(), 9);
    GridItem item;
    item.row = 2;
    item.col = 2;
    item.mask = GVIF_STATE;
    // The new state replaces the old one and has no selected bit, so writing it takes cell (2, 2)
    // out of the selection and the count falls from 9 to 8.
    item.nState = CELL_READONLY;
    ASSERT_TRUE(grid.SetItem(&item));
    EXPECT_EQ(grid.GetSelectedCount(), 8);
    EXPECT_TRUE(grid.SetItemState(5, 4, CELL_SELECTED));
    // The range is the smallest rectangle around all selected cells, not a promise that everything
    // inside is selected: 9 cells lie in this one of 20.
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 5, 4));
    ExpectConsistent(grid);

    // Cells that go with their rows or columns leave the selection.
    grid.SetRowCount(3);
    // Rows 1 and 2 are left with columns 1 to 3, which is six cells less the unselected (2, 2).
    // Cell (5, 4) went with its row.
    EXPECT_EQ(grid.GetSelectedCount(), 5);
    grid.SetColumnCount(2);
    // Only column 1 remains beside the heading column, selected in rows 1 and 2.
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 2, 1));
    ExpectConsistent(grid);

    grid.ResetSelection();
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    EXPECT_FALSE(grid.GetSelectedCellRange().IsValid());
    ExpectConsistent(grid);
}

TEST_F(GridSelection, DisabledSelectionChangesNothing)
{
    grid.SetSelectedRange(1, 1, 2, 2, false, true);
    grid.EnableSelection(false);
    EXPECT_FALSE(grid.SetSelectedRange(3, 3, 4, 4, false, true));
    grid.ResetSelection();
    // Neither the new range nor the reset had any effect, so the four cells from before are still
    // recorded.
    EXPECT_EQ(grid.GetSelectedCount(), 4);
    EXPECT_FALSE(grid.IsCellSelected(1, 1));  // reads as unselected while disabled
    EXPECT_TRUE(grid.GetCell(1, 1)->IsSelected());
    // A count change still drops what goes away.
    grid.SetRowCount(2);
    // Row 2 takes two of the four selected cells with it. Keeping them would leave the selection
    // naming cells that no longer exist.
    EXPECT_EQ(grid.GetSelectedCount(), 2);
    ExpectConsistent(grid);
}

TEST_F(GridSelection, DeleteAllItemsEmptiesEverything)
{
    grid.SetSelectedRange(1, 1, 2, 2, false, true);
    grid.SetFocusCell(2, 2);
    // Cleared so that the flag checked at the end must come from the deletion.
    grid.SetModified(false);
    EXPECT_TRUE(grid.DeleteAllItems());
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetColumnCount(), 0);
    EXPECT_EQ(grid.GetFixedRowCount(), 0);
    EXPECT_EQ(grid.GetFixedColumnCount(), 0);
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(-1, -1));
    EXPECT_TRUE(grid.GetModified());
    EXPECT_EQ(grid.GetCell(0, 0), nullptr);
}

// ---- focus

TEST(GridFocus, MovesTheFocusedBit)
{
    CGridCtrl grid(5, 4, 1, 1);
    // The answer is the cell that had the focus before, and (-1, -1) stands for none.
    EXPECT_EQ(grid.SetFocusCell(2, 2), CCellID(-1, -1));
    EXPECT_TRUE(grid.GetCell(2, 2)->IsFocused());
    EXPECT_EQ(grid.SetFocusCell(3, 1), CCellID(2, 2));
    EXPECT_FALSE(grid.GetCell(2, 2)->IsFocused());
    EXPECT_TRUE(grid.GetCell(3, 1)->IsFocused());
    // A heading cell is never the focus: the focus goes to the first ordinary one.
    grid.SetFocusCell(0, 0);
    // Row and column are each moved out of the headings, so (0, 0) becomes (1, 1).
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
}

TEST(GridFocus, RequestsOutsideTheCounts)
{
    struct Case {
        int row, col;
        // What SetFocusCell() returns: the former focus if the request was accepted, or (0, 0) if
        // it was refused.
        CCellID answer;
        CCellID focus;
    };
    const Case cases[] = {
        {6, 0, {0, 0}, {2, 2}},                            // beyond the rows: refused
        {0, 5, {0, 0}, {2, 2}},                            // beyond the columns
        {-2, 1, {0, 0}, {2, 2}},                           // below -1
        {-1, -1, {2, 2}, {2, 2}},                          // keeps the focus
        {-1, 3, {2, 2}, {2, 2}},  {5, 1, {2, 2}, {5, 1}},  // one past the last row passes and names no cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        // Each case has a fresh grid, so each starts with the focus at (2, 2) whatever the one
        // before did.
        CGridCtrl grid(5, 4);
        grid.SetFocusCell(2, 2);
        EXPECT_EQ(grid.SetFocusCell(c.row, c.col), c.answer);
        EXPECT_EQ(grid.GetFocusCell(), c.focus);
    }
}

TEST(GridFocus, NeverLeftOutsideTheGridByACountChange)
{
    struct Case {
        const char* what;
        std::function<void(CGridCtrl&)> change;
        CCellID focus;
    };
    // The focus starts in row 3. Four rows still include it, as the last one has index 3, while
    // three rows end at index 2 and the focus is cleared instead of being moved to a neighbour.
    const Case cases[] = {
        {"rows below the focus", [](CGridCtrl& g) { g.SetRowCount(3); }, {-1, -1}},
        {"rows to the focus row + 1", [](CGridCtrl& g) { g.SetRowCount(4); }, {3, 2}},
        {"columns below the focus", [](CGridCtrl& g) { g.SetColumnCount(2); }, {-1, -1}},
        {"rows grow", [](CGridCtrl& g) { g.SetRowCount(9); }, {3, 2}},
        {"everything goes", [](CGridCtrl& g) { g.SetRowCount(0); }, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGridCtrl grid(6, 4, 1, 0);
        grid.SetFocusCell(3, 2);
        c.change(grid);
        EXPECT_EQ(grid.GetFocusCell(), c.focus);
        ExpectConsistent(grid);
        // Growing back does not bring back a stale focus bit.
        grid.SetRowCount(6);
        grid.SetColumnCount(4);
        // Every cell is compared with the grid's answer. If the focus is (-1, -1) this requires
        // that no cell has the bit, otherwise that exactly one has it.
        const CCellID focus = grid.GetFocusCell();
        for (int r = 0; r < 6; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(grid.GetCell(r, col)->IsFocused(), CCellID(r, col) == focus);
    }
}

TEST(GridFocus, ClickedCellKeepsOutOfTheHeadings)
{
    CGridCtrl grid(4, 4, 1, 1);
    grid.SetClickedCell(0, 2);
    // Only the row lay in a heading, so only the row moves, from 0 to 1. The column was already an
    // ordinary one.
    EXPECT_EQ(grid.GetClickedCell(), CCellID(1, 2));
    grid.SetClickedCell(-1, -1);
    // Unlike a heading position, (-1, -1) is not adjusted but ignored, and the earlier clicked
    // cell remains.
    EXPECT_EQ(grid.GetClickedCell(), CCellID(1, 2));
}

// ---- appearance

TEST(GridAppearance, ConstructionColoursAndSetters)
{
    CGridCtrl grid;
    EXPECT_EQ(grid.GetDefaultCell(false, false)->GetTextClr(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(grid.GetDefaultCell(false, false)->GetBackClr(), GetSysColor(COLOR_WINDOW));
    // The pairs stand for a fixed row, a fixed column and the corner where both meet. All three
    // share the button face as background, unlike the ordinary cells.
    for (auto [fr, fc] : {std::pair{true, false}, {false, true}, {true, true}}) {
        EXPECT_EQ(grid.GetDefaultCell(fr, fc)->GetTextClr(), GetSysColor(COLOR_WINDOWTEXT));
        EXPECT_EQ(grid.GetDefaultCell(fr, fc)->GetBackClr(), GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(grid.GetDefaultCell(fr, fc)->GetGrid(), &grid);
    }
    EXPECT_EQ(grid.GetGridBkColor(), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(grid.GetGradientTopColor(), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_FALSE(grid.GetGradient());

    grid.SetGradientColors(0x806060, 0x202020);
    grid.SetBorderColors(0x606060, 0);
    grid.SetGridLineColor(RGB(255, 255, 255));
    // There is no separate call to switch the gradient on: setting its colours does it.
    EXPECT_TRUE(grid.GetGradient());
    EXPECT_EQ(grid.GetGradientTopColor(), 0x806060u);
    EXPECT_EQ(grid.GetGradientBottomColor(), 0x202020u);
    EXPECT_EQ(grid.GetEdgeLightColor(), 0x606060u);
    EXPECT_EQ(grid.GetEdgeDarkColor(), 0u);
    EXPECT_EQ(grid.GetGridLineColor(), RGB(255, 255, 255));
}

TEST(GridAppearance, SystemColourChangeKeepsTheOwnersColours)
{
    CGridCtrl grid(2, 2, 1, 0);
    // This differs from the system colour, and that is how the grid can recognise it as the
    // owner's choice later.
    grid.GetDefaultCell(true, false)->SetBackClr(RGB(128, 128, 128));  // the owner's heading colour
    grid.GetCell(1, 1)->SetBackClr(RGB(1, 2, 3));
    SetSysColor(COLOR_WINDOW, RGB(10, 10, 10));
    SetSysColor(COLOR_WINDOWTEXT, RGB(20, 20, 20));
    SetSysColor(COLOR_BTNFACE, RGB(30, 30, 30));
    SetSysColor(COLOR_BTNSHADOW, RGB(40, 40, 40));
    grid.OnSysColorChange();
    EXPECT_EQ(grid.GetDefaultCell(false, false)->GetBackClr(), RGB(10, 10, 10));
    EXPECT_EQ(grid.GetDefaultCell(false, false)->GetTextClr(), RGB(20, 20, 20));
    EXPECT_EQ(grid.GetDefaultCell(true, false)->GetBackClr(), RGB(128, 128, 128));
    // Colours are judged one at a time: this default cell keeps the owner's background, yet its
    // text was still the system colour and follows the change.
    EXPECT_EQ(grid.GetDefaultCell(true, false)->GetTextClr(), RGB(20, 20, 20));
    EXPECT_EQ(grid.GetDefaultCell(false, true)->GetBackClr(), RGB(30, 30, 30));
    EXPECT_EQ(grid.GetGridBkColor(), RGB(40, 40, 40));
    EXPECT_EQ(grid.GetCell(1, 1)->GetBackClr(), RGB(1, 2, 3));

    // A second change compares with the colours of the first.
    SetSysColor(COLOR_WINDOW, RGB(11, 11, 11));
    // The default background is now RGB(10, 10, 10) from the first change. It is replaced only if
    // the grid has remembered that as the system colour; compared with the colour from
    // construction it would look like the owner's.
    grid.OnSysColorChange();
    EXPECT_EQ(grid.GetDefaultCell(false, false)->GetBackClr(), RGB(11, 11, 11));
    // The system colours are shared by all tests in the process, so they are put back. The checks
    // above are EXPECT ones, which let the test reach this line even after a failure.
    ResetSysColors();
}

TEST(GridAppearance, FontChangeRemeasuresEveryDefaultCell)
{
    CGridCtrl grid;
    const QFont font = CrispFont(24);
    grid.setFont(font);  // reaches the grid as a font change
    const QFontMetrics fm(font);
    for (auto [fr, fc] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        const CGridDefaultCell* def = grid.GetDefaultCell(fr, fc);
        // One and a half times the font's height, rounded down by the integer division: a height
        // of 29 would give 43.
        EXPECT_EQ(def->GetHeight(), fm.height() * 3 / 2);
        EXPECT_EQ(def->GetFont()->lfHeight, -24);
    }
    EXPECT_EQ(grid.GetFont().pixelSize(), 24);
    // New rows take the new height.
    grid.SetColumnCount(1);
    grid.SetRowCount(1);
    // The row was added after the font change, so its height comes from the remeasured default
    // cell.
    EXPECT_EQ(grid.GetRowHeight(0), fm.height() * 3 / 2);
}

}  // namespace
