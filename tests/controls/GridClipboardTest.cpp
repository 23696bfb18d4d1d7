// Copy, cut, paste and select-all through the real clipboard: the text a
// selection gives, where pasted fields land, and what the switches allow.
#include "GridInputFixture.h"

#include "controls/grid/CInPlaceEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace controls;
using namespace controls::test;

namespace {

// Each text names the cell it was written to, such as "3:2", so a text found elsewhere tells where
// it came from.
QString Name(int row, int col) { return QString::number(row) + QLatin1Char(':') + QString::number(col); }

// One clipboard serves the whole application, so what a test leaves there remains until something
// else is put in.
QClipboard& Clipboard() { return *QGuiApplication::clipboard(); }

class GridClipboard : public GridInput {
protected:
    void SetUp() override
    {
        GridInput::SetUp();
        Fill();
        grid.setFocus();
        // A known text to start from: it shows whether a command touched the clipboard, and gives
        // paste something to offer.
        Clipboard().setText(QStringLiteral("before"));
    }
    void Fill()
    {
        // Starts below the heading row, whose texts stay as they are.
        for (int r = 1; r < grid.GetRowCount(); ++r)
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                grid.SetItemText(r, c, Name(r, c));
        // Cleared after the filling, so that GetModified later reports only what the test itself
        // changed.
        grid.SetModified(false);
    }
    // The editable grid with selection that the timeline is not.
    void AllowEditing()
    {
        grid.SetEditable(true);
        grid.EnableSelection(true);
    }
    // Keys work only with a focus cell; the focus does not change the selection.
    void Select(int r0, int c0, int r1, int c1)
    {
        grid.SetFocusCell(r0, c0);
        // A new call replaces the earlier selection, which the tables of cases rely on. A failed
        // ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(grid.SetSelectedRange(r0, c0, r1, c1, false, true));
    }
};

// The text covers the rectangle around the selection. An unselected cell inside it gives an empty
// field, so the columns stay aligned ("2:0", two tabs, "2:2"), while a hidden row or column is
// left out entirely. No line end follows the last row.
TEST_F(GridClipboard, CopyGivesTabsBetweenFieldsAndCrLfBetweenRows)
{
    struct Case {
        const char* what;
        CCellRange range;
        std::vector<CCellID> unselected;
        // -1 here and in hiddenCol means that nothing is hidden.
        int hiddenRow;
        int hiddenCol;
        Qt::Key key;
        const char* text;
    };
    const Case cases[] = {
        {"two by three", {2, 0, 3, 2}, {}, -1, -1, Qt::Key_C, "2:0\t2:1\t2:2\r\n3:0\t3:1\t3:2"},
        {"a hole", {2, 0, 3, 2}, {{2, 1}}, -1, -1, Qt::Key_Insert, "2:0\t\t2:2\r\n3:0\t3:1\t3:2"},
        {"hidden row", {2, 1, 4, 1}, {}, 3, -1, Qt::Key_C, "2:1\r\n4:1"},
        {"hidden column", {2, 0, 2, 2}, {}, -1, 1, Qt::Key_C, "2:0\t2:2"},
        {"one cell", {7, 3, 7, 3}, {}, -1, -1, Qt::Key_C, "7:3"},
    };
    grid.EnableSelection(true);
    for (const Case& c : cases) {
        Select(c.range.GetMinRow(), c.range.GetMinCol(), c.range.GetMaxRow(), c.range.GetMaxCol());
        for (const CCellID& cell : c.unselected)
            grid.SetItemState(cell.row, cell.col, grid.GetItemState(cell.row, cell.col) & ~CELL_SELECTED);
        // A height or width of 0 is what hides a row or column. The sizes are put back after the
        // copy because all cases share one grid.
        if (c.hiddenRow >= 0)
            grid.SetRowHeight(c.hiddenRow, 0);
        if (c.hiddenCol >= 0)
            grid.SetColumnWidth(c.hiddenCol, 0);
        Key(c.key, Qt::ControlModifier);
        EXPECT_EQ(Clipboard().text(), QString::fromLatin1(c.text)) << c.what;
        if (c.hiddenRow >= 0)
            grid.SetRowHeight(c.hiddenRow, kRowH);
        if (c.hiddenCol >= 0)
            grid.SetColumnWidth(c.hiddenCol, kColW);
    }
}

TEST_F(GridClipboard, TheTimelineLeavesTheClipboardAndItsCellsAlone)
{
    // Without a focus cell the keys would do nothing anyway. With one, it is the switches that
    // must stop them.
    grid.SetFocusCell(4, 1);
    for (Qt::Key key : {Qt::Key_C, Qt::Key_X, Qt::Key_V, Qt::Key_Insert})
        Key(key, Qt::ControlModifier);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Clipboard().text(), QStringLiteral("before"));
    EXPECT_EQ(grid.GetItemText(4, 1), Name(4, 1));
    EXPECT_FALSE(grid.GetModified());
    // The direct call is refused as well, so the guard does not sit in the key handling alone.
    EXPECT_FALSE(grid.PasteFromDataObject(4, 1, Clipboard().mimeData(), true));
}

TEST_F(GridClipboard, SelectAllSendsBothNotificationsEvenWithSelectionOff)
{
    // The click and the focus are put on different cells so that the two notifications can be told
    // apart: the first carries the clicked cell (6,2), the second the focus cell (9,1). Take then
    // empties the list of what was heard so far.
    Press(At(6, 2));
    Release(At(6, 2));
    grid.SetFocusCell(9, 1);
    Take();
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Take(), (std::vector<Heard>{Note(LVN_ITEMCHANGING, 6, 2), Note(LVN_ITEMCHANGED, 9, 1)}));
    EXPECT_EQ(SelectedCells(), 0);

    grid.EnableSelection(true);
    Key(Qt::Key_A, Qt::ControlModifier);
    // 30 rows less the heading, times 4 columns: 116 cells.
    EXPECT_EQ(SelectedCells(), 29 * 4);  // every cell below the heading
    EXPECT_FALSE(grid.IsCellSelected(0, 1));
}

TEST_F(GridClipboard, PastedFieldsLandRightAndDownFromTheTarget)
{
    struct Case {
        const char* what;
        const char* text;
        CCellID target;
        int hiddenRow;
        std::vector<std::pair<CCellID, const char*>> cells;  // what the cells hold afterwards
        CCellRange selected;
    };
    // The last column is 3 and the last row 29, so fields beyond them are dropped. A short row
    // leaves its remaining cells alone: in "a,b" over "c", cell (6,2) keeps its text, yet the
    // selected range still spans both columns. An empty field, by contrast, empties its cell. A
    // hidden row is stepped over, so "q" goes from row 5 to row 7.
    const Case cases[] = {
        {"tabs and CR LF",
         "a\tb\r\nc\td",
         {5, 1},
         -1,
         {{{5, 1}, "a"}, {{5, 2}, "b"}, {{6, 1}, "c"}, {{6, 2}, "d"}, {{7, 1}, "7:1"}},
         {5, 1, 6, 2}},
        {"commas and LF",
         "a,b\nc",
         {5, 1},
         -1,
         {{{5, 1}, "a"}, {{5, 2}, "b"}, {{6, 1}, "c"}, {{6, 2}, "6:2"}},
         {5, 1, 6, 2}},
        {"empty fields keep their place",
         "a,,c",
         {5, 0},
         -1,
         {{{5, 0}, "a"}, {{5, 1}, ""}, {{5, 2}, "c"}},
         {5, 0, 5, 2}},
        {"beyond the last column", "x\ty\tz", {5, 3}, -1, {{{5, 3}, "x"}}, {5, 3, 5, 3}},
        {"below the last row", "p\nq\nr", {28, 0}, -1, {{{28, 0}, "p"}, {{29, 0}, "q"}}, {28, 0, 29, 0}},
        {"over a hidden row", "p\nq", {5, 0}, 6, {{{5, 0}, "p"}, {{6, 0}, "6:0"}, {{7, 0}, "q"}}, {5, 0, 7, 0}},
        {"a final line end", "s\r\n", {5, 0}, -1, {{{5, 0}, "s"}, {{6, 0}, "6:0"}}, {5, 0, 5, 0}},
        {"a zero ends the text", "u\0junk", {5, 0}, -1, {{{5, 0}, "u"}, {{5, 1}, "5:1"}}, {5, 0, 5, 0}},
    };
    AllowEditing();
    for (const Case& c : cases) {
        // Earlier cases wrote to the same rows, so the texts are restored first.
        Fill();
        // A paste starts at the first selected cell if there is one. Without this reset the cells
        // selected by the previous paste would decide the target instead of the focus cell.
        grid.ResetSelection();
        if (c.hiddenRow >= 0)
            grid.SetRowHeight(c.hiddenRow, 0);
        grid.SetFocusCell(c.target);
        // The text with the embedded zero needs its length given: "u", the zero and "junk" make 6
        // characters. With -1 the conversion would stop at the zero and the case would test
        // nothing.
        Clipboard().setText(QString::fromLatin1(c.text, c.text[0] == 'u' ? 6 : -1));
        Key(Qt::Key_V, Qt::ControlModifier);
        for (const auto& [cell, text] : c.cells)
            EXPECT_EQ(grid.GetItemText(cell.row, cell.col), QString::fromLatin1(text))
                << c.what << " at " << cell.row << "," << cell.col;
        EXPECT_EQ(grid.GetSelectedCellRange(), c.selected) << c.what;
        if (c.hiddenRow >= 0)
            grid.SetRowHeight(c.hiddenRow, kRowH);
    }
}

TEST_F(GridClipboard, CopyThenPasteElsewhereRoundTrips)
{
    AllowEditing();
    Select(2, 0, 4, 1);
    Key(Qt::Key_C, Qt::ControlModifier);
    Select(10, 2, 10, 2);  // the paste starts at the selection's first cell
    grid.SetFocusCell(20, 0);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    // The copied block is 3 rows by 2 columns, so it fills (10,2) to (12,3); the last of these
    // receives "4:1". The focus cell (20,0) must stay untouched.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(grid.GetItemText(10 + r, 2 + c), Name(2 + r, c)) << r << "," << c;
            EXPECT_TRUE(grid.GetCell(10 + r, 2 + c)->IsModified());
        }
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(10, 2, 12, 3));
    EXPECT_EQ(grid.GetItemText(20, 0), Name(20, 0));
}

TEST_F(GridClipboard, CutAndDeleteEmptyTheSelectionButNotReadOnlyCells)
{
    AllowEditing();
    // The flag is added to the state already there, so other bits survive.
    grid.SetItemState(3, 1, grid.GetItemState(3, 1) | CELL_READONLY);
    Select(2, 0, 3, 1);
    grid.SetFocusCell(2, 0);
    Key(Qt::Key_X, Qt::ControlModifier);
    // Cutting copies the whole selection, the read-only cell included, and only then empties the
    // cells that may be written.
    EXPECT_EQ(Clipboard().text(), QStringLiteral("2:0\t2:1\r\n3:0\t3:1"));
    EXPECT_EQ(grid.GetItemText(2, 0), QString());
    EXPECT_EQ(grid.GetItemText(3, 0), QString());
    EXPECT_EQ(grid.GetItemText(3, 1), Name(3, 1));

    Select(8, 2, 9, 3);
    Key(Qt::Key_Delete);
    EXPECT_EQ(grid.GetItemText(8, 2), QString());
    EXPECT_EQ(grid.GetItemText(9, 3), QString());
    EXPECT_EQ(grid.GetItemText(8, 1), Name(8, 1));
    // A paste starting on the read-only cell is refused as a whole.
    EXPECT_FALSE(grid.PasteFromDataObject(3, 1, Clipboard().mimeData(), true));
    // Data without text is refused even on a writable cell.
    QMimeData picture;
    picture.setData(QStringLiteral("image/png"), QByteArray("x"));
    EXPECT_FALSE(grid.PasteFromDataObject(5, 1, &picture, true));
    // Row 30 is one past the last, so there is no target cell.
    EXPECT_FALSE(grid.PasteFromDataObject(30, 1, Clipboard().mimeData(), true));
}

TEST_F(GridClipboard, TheOwnerCanRefuseWhatDeleteAndPasteWrite)
{
    AllowEditing();
    // Deleting and pasting ask the owner with the same two notifications as an edit by hand, and a
    // refusal of either is enough to keep the old text.
    for (uint32_t refused : {LVN_BEGINLABELEDITW, LVN_ENDLABELEDITW}) {
        // The assignment replaces the previous answer, so only one of the two notifications is
        // refused in each round.
        answers = {{refused, -1}};
        Select(2, 0, 2, 1);
        Key(Qt::Key_Delete);
        Clipboard().setText(QStringLiteral("p\tq"));
        Select(5, 0, 5, 0);
        Key(Qt::Key_V, Qt::ControlModifier);
        for (const CCellID cell : {CCellID(2, 0), CCellID(2, 1), CCellID(5, 0), CCellID(5, 1)})
            EXPECT_EQ(grid.GetItemText(cell.row, cell.col), Name(cell.row, cell.col))
                << refused << " at " << cell.row << "," << cell.col;
        EXPECT_FALSE(grid.GetModified()) << refused;
    }
}

TEST_F(GridClipboard, PasteGoesIntoAnOpenEditor)
{
    AllowEditing();
    grid.SetFocusCell(4, 2);
    Key(Qt::Key_F2);
    // The cast also checks that F2 opened the grid's own kind of editor, whose text is read below.
    auto* edit = dynamic_cast<CInPlaceEdit*>(grid.GetCell(4, 2)->GetEditWnd());
    ASSERT_NE(edit, nullptr);
    Clipboard().setText(QStringLiteral("+x"));
    grid.OnEditPaste();
    EXPECT_EQ(edit->text(), QStringLiteral("4:2+x"));
    EXPECT_EQ(grid.GetItemText(4, 2), Name(4, 2));  // stored only when the edit ends
    // Sent to the editor itself, not to the grid, since it is the editor that must end and hand
    // over its text.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(grid.GetItemText(4, 2), QStringLiteral("4:2+x"));
}

TEST_F(GridClipboard, CommandsAreOfferedWhenTheyCanWork)
{
    const uint32_t ids[] = {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL};
    // Answers in the order of ids: copy, cut, paste, select all.
    const auto offered = [&] {
        std::vector<bool> out;
        for (uint32_t id : ids)
            out.push_back(grid.IsCommandEnabled(id));
        return out;
    };
    grid.SetFocusCell(4, 1);
    EXPECT_EQ(offered(), (std::vector<bool>{false, false, false, false}));  // the timeline
    AllowEditing();
    // Copy and cut need a selection and there is none yet. Paste is on because the clipboard still
    // holds the text from SetUp.
    EXPECT_EQ(offered(), (std::vector<bool>{false, false, true, true}));
    Select(4, 1, 4, 2);
    EXPECT_EQ(offered(), (std::vector<bool>{true, true, true, true}));
    grid.SetEditable(false);
    // Copy and select all only read or mark cells, so they outlast the loss of editing; cut and
    // paste do not.
    EXPECT_EQ(offered(), (std::vector<bool>{true, false, false, true}));
    EXPECT_FALSE(grid.IsCommandEnabled(0x1234));

    EXPECT_TRUE(grid.OnCommand(ID_EDIT_COPY));
    EXPECT_EQ(Clipboard().text(), QStringLiteral("4:1\t4:2"));
    Clipboard().clear();
    // Editing is switched on again so that the empty clipboard is the only reason left for
    // refusing the paste.
    grid.SetEditable(true);
    EXPECT_FALSE(grid.IsCommandEnabled(ID_EDIT_PASTE));  // nothing to paste
    EXPECT_TRUE(grid.OnCommand(ID_EDIT_SELECT_ALL));
    EXPECT_EQ(SelectedCells(), 29 * 4);
    // The result tells whether the command was handled, and an unknown id is not.
    EXPECT_FALSE(grid.OnCommand(0x1234));
}

}  // namespace
