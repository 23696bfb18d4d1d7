// Editing cells in place: what starts an edit, what the owner hears, what
// a refusal leaves behind, and how navigation keys carry the edit on.
#include "GridInputFixture.h"

#include "controls/grid/CInPlaceEdit.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>

using namespace controls;
using namespace controls::test;

namespace {

// Opens cell editors by keys, clicks and composed text, and checks the stored text, the modified
// flags, the notifications and the focus afterwards. Keys that start an edit go to the grid; later
// ones go to the editor that Editor() finds. Because the first character is posted and finished
// editors are deleted later, the helpers flush pending events before they look. Most notification
// checks use Take(), called beforehand to drop what the preparation caused. The last two tests
// build their own grids, to hide one and destroy another during an edit.
QString Name(int row, int col) { return QString::number(row) + QLatin1Char(',') + QString::number(col); }

class GridEditing : public GridInput {
protected:
    void SetUp() override
    {
        GridInput::SetUp();
        for (int r = 1; r < grid.GetRowCount(); ++r)
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                grid.SetItemText(r, c, Name(r, c));
        grid.SetModified(false);  // filling the grid is no edit
        grid.setFocus();
    }
    // The open editor of the cell, or null.
    CInPlaceEdit* Editor(int row, int col)
    {
        ProcessPosted();  // the first character reaches the editor as a posted key
        const CGridCellBase* cell = grid.GetCell(row, col);
        return cell ? dynamic_cast<CInPlaceEdit*>(cell->GetEditWnd()) : nullptr;
    }
    int OpenEditors()
    {
        ProcessPosted();
        // An editor that has ended may still wait for its deferred deletion, and would be counted
        // as a child of the grid without this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return static_cast<int>(grid.findChildren<CInPlaceEdit*>().size());
    }
    int Count(uint32_t code)
    {
        int n = 0;
        for (const Heard& h : heard)
            n += h.code == static_cast<int>(code);
        return n;
    }
};

TEST_F(GridEditing, NothingOpensAnEditorWhileEditingIsOff)
{
    grid.SetFocusCell(3, 1);
    Key(Qt::Key_F2);
    QTest::keyClicks(&grid, QStringLiteral("ab"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Backspace);
    // Five pixels into column 1, where the text starts; the middle of the cell could miss it.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, QPoint(kColW + 5, At(3, 1).y()));
    Press(QPoint(kColW + 5, At(3, 1).y()));  // on the focus cell's text
    Release(QPoint(kColW + 5, At(3, 1).y()));
    Take();
    EXPECT_EQ(Count(LVN_BEGINLABELEDITW), 0);
    EXPECT_EQ(OpenEditors(), 0);
    EXPECT_EQ(grid.GetItemText(3, 1), Name(3, 1));
}

TEST_F(GridEditing, TypingOpensAnEditorAndEnterStoresTheText)
{
    grid.SetEditable(true);
    grid.SetFocusCell(3, 1);
    Take();
    // Sent to the grid, which opens the editor and hands the character on.
    QTest::keyClick(&grid, Qt::Key_X);
    CInPlaceEdit* edit = Editor(3, 1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("x"));  // the character replaces the text
    EXPECT_EQ(Take(), (std::vector<Heard>{Note(LVN_BEGINLABELEDITW, 3, 1)}));
    QTest::keyClicks(edit, QStringLiteral("yz"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(grid.GetItemText(3, 1), QStringLiteral("xyz"));
    EXPECT_TRUE(grid.GetCell(3, 1)->IsModified());
    EXPECT_FALSE(grid.GetCell(3, 1)->IsEditing());
    EXPECT_TRUE(grid.GetModified());
    // The start was taken above, so exactly one end notification remains.
    EXPECT_EQ(Take(), (std::vector<Heard>{Note(LVN_ENDLABELEDITW, 3, 1)}));
    EXPECT_EQ(OpenEditors(), 0);
    EXPECT_TRUE(grid.hasFocus());
}

TEST_F(GridEditing, ClickOnTheFocusCellsTextEditsWithTheCaretAtTheEnd)
{
    grid.SetEditable(true);
    grid.SetFocusCell(3, 1);
    // The cell already has the focus, which is what makes a click on its text start an edit.
    const QPoint onText(kColW + 5, At(3, 1).y());
    Press(onText);
    Release(onText);
    CInPlaceEdit* edit = Editor(3, 1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), Name(3, 1));
    EXPECT_EQ(edit->cursorPosition(), Name(3, 1).size());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(OpenEditors(), 0);
    Key(Qt::Key_Down);
    Key(Qt::Key_F2);
    ASSERT_NE(Editor(4, 1), nullptr);
    EXPECT_EQ(Editor(4, 1)->cursorPosition(), Name(4, 1).size());
}

TEST_F(GridEditing, RefusalsLeaveTheCellAsItWas)
{
    // Cells of column 4 refuse texts with a "!" in them.
    class PickyCell : public CGridCell {
    public:
        bool ValidateEdit(const QString& text) override { return !text.contains(u'!'); }
    };
    // Must come before the column is added, so that the new cells of column 4 are made with this
    // type.
    grid.SetDefaultCellType([] { return std::make_unique<PickyCell>(); });
    grid.SetColumnCount(5);
    grid.SetColumnWidth(4, kColW);
    grid.SetItemText(3, 4, Name(3, 4));
    grid.SetModified(false);
    grid.SetEditable(true);

    struct Case {
        const char* what;
        int col;
        // The owner's answers to the start and end notifications: -1 refuses, 0 lets the edit go
        // on.
        intptr_t beginAnswer;
        intptr_t endAnswer;
        // The first character goes to the grid and the rest to the editor: "c!" opens with "c" and
        // then types "!", while "b" leaves nothing more to type.
        const char* typed;
        bool opens;
    };
    const Case cases[] = {
        {"owner refuses the start", 1, -1, 0, "a", false},
        {"owner refuses the text", 2, 0, -1, "b", true},
        {"cell refuses the text", 4, 0, 0, "c!", true},
    };
    for (const Case& c : cases) {
        // Replaces both answers in each round, so that no refusal carries over to the next case.
        answers = {{LVN_BEGINLABELEDITW, c.beginAnswer}, {LVN_ENDLABELEDITW, c.endAnswer}};
        grid.SetFocusCell(3, c.col);
        QTest::keyClicks(&grid, QString::fromLatin1(c.typed).left(1));
        CInPlaceEdit* edit = Editor(3, c.col);
        EXPECT_EQ(edit != nullptr, c.opens) << c.what;
        // With the start refused there is no editor to type into, but the checks on the cell below
        // hold as well.
        if (edit) {
            QTest::keyClicks(edit, QString::fromLatin1(c.typed).mid(1));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        EXPECT_EQ(grid.GetItemText(3, c.col), Name(3, c.col)) << c.what;
        EXPECT_FALSE(grid.GetCell(3, c.col)->IsModified()) << c.what;
        EXPECT_FALSE(grid.GetCell(3, c.col)->IsEditing()) << c.what;
        EXPECT_EQ(OpenEditors(), 0) << c.what;
    }
    EXPECT_FALSE(grid.GetModified());
}

TEST_F(GridEditing, NavigationKeysCarryTheEditToTheNextCell)
{
    struct Case {
        Qt::Key key;
        CCellID next;
    };
    // All cases start at (3,1). The edit is opened by typing, and then arrows leave the cell; in
    // one opened by F2 they stay in the text.
    const Case cases[] = {{Qt::Key_Down, {4, 1}}, {Qt::Key_Up, {2, 1}}, {Qt::Key_Tab, {3, 2}}, {Qt::Key_Right, {3, 2}}};
    grid.SetEditable(true);
    for (const Case& c : cases) {
        grid.SetFocusCell(3, 1);
        // The round before stored "q" here, so the text is put back first.
        grid.SetItemText(3, 1, Name(3, 1));
        grid.SetModified(false);
        QTest::keyClick(&grid, Qt::Key_Q);
        CInPlaceEdit* edit = Editor(3, 1);
        ASSERT_NE(edit, nullptr) << c.key;
        QTest::keyClick(edit, c.key);
        EXPECT_EQ(grid.GetItemText(3, 1), QStringLiteral("q")) << c.key;
        EXPECT_EQ(grid.GetFocusCell(), c.next) << c.key;
        CInPlaceEdit* next = Editor(c.next.row, c.next.col);
        ASSERT_NE(next, nullptr) << c.key;
        // The next editor opens with its whole text selected, so typing replaces it; after F2 or a
        // click the caret stands at the end instead.
        EXPECT_EQ(next->selectedText(), Name(c.next.row, c.next.col)) << c.key;
        EXPECT_EQ(OpenEditors(), 1) << c.key;
        // Escape keeps the neighbour's text, which matters because Tab and Right both lead to
        // (3,2).
        QTest::keyClick(next, Qt::Key_Escape);
        EXPECT_EQ(OpenEditors(), 0) << c.key;
    }
}

TEST_F(GridEditing, KeysAnEditorHasNoUseForStayWithIt)
{
    grid.SetEditable(true);
    grid.SetFocusCell(3, 1);
    Key(Qt::Key_F2);  // a clicked edit: arrows move in the text
    CInPlaceEdit* edit = Editor(3, 1);
    ASSERT_NE(edit, nullptr);
    Take();
    // If one of these keys got through to the grid, it could move the focus or be reported to the
    // owner.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_F2, Qt::Key_F5})
        QTest::keyClick(edit, key);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(OpenEditors(), 1);
}

TEST_F(GridEditing, AnEditEndsWhereTheKeyLeadsNowhere)
{
    grid.SetEditable(true);
    grid.SetFocusCell(29, 1);  // the last row
    QTest::keyClick(&grid, Qt::Key_Q);
    ASSERT_NE(Editor(29, 1), nullptr);
    // There is no row 30 to go to. The text is stored all the same, the focus stays and no new
    // editor opens.
    QTest::keyClick(Editor(29, 1), Qt::Key_Down);
    EXPECT_EQ(grid.GetItemText(29, 1), QStringLiteral("q"));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(29, 1));
    EXPECT_EQ(OpenEditors(), 0);
}

TEST_F(GridEditing, ComposedTextAndTheKeypadPlusStartEditsInOrder)
{
    grid.SetEditable(true);
    grid.SetFocusCell(3, 1);
    QInputMethodEvent composed;
    // The escape takes exactly four hex digits, so this is one accented letter followed by "b" and
    // "c". All three are committed in one event and must reach the editor in that order.
    composed.setCommitString(QStringLiteral("\u00e4bc"));
    QCoreApplication::sendEvent(&grid, &composed);
    ASSERT_NE(Editor(3, 1), nullptr);
    EXPECT_EQ(Editor(3, 1)->text(), QStringLiteral("\u00e4bc"));
    QTest::keyClick(Editor(3, 1), Qt::Key_Escape);

    grid.SetFocusCell(5, 2);
    QTest::keyClick(&grid, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_NE(Editor(5, 2), nullptr);
    EXPECT_EQ(Editor(5, 2)->text(), QStringLiteral("+"));
    QTest::keyClick(Editor(5, 2), Qt::Key_Escape);
    // Read before the Ctrl key press, which must change the width and open no editor.
    const int width = grid.GetColumnWidth(0);
    QTest::keyClick(&grid, Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_EQ(OpenEditors(), 0);  // with Ctrl it sizes the columns instead
    EXPECT_NE(grid.GetColumnWidth(0), width);
}

TEST_F(GridEditing, AnEditOnACellScrolledAwayBringsItIntoView)
{
    grid.SetEditable(true);
    grid.SetFocusCell(25, 1);
    // Setting the focus does not scroll, so the cell is still out of view until the key arrives.
    ASSERT_FALSE(grid.IsCellVisible(25, 1));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Z);
    EXPECT_TRUE(grid.IsCellVisible(25, 1));
    ASSERT_NE(Editor(25, 1), nullptr);
    WinRect rect;
    // Read after the scrolling, since the editor has to sit at the cell's new place.
    ASSERT_TRUE(grid.GetCellRect(25, 1, &rect));
    EXPECT_EQ(Editor(25, 1)->geometry().topLeft(), QPoint(rect.left, rect.top));
}

TEST_F(GridEditing, RemovedCellsTakeTheirEditorAlong)
{
    grid.SetEditable(true);
    grid.SetFocusCell(3, 1);
    QTest::keyClick(&grid, Qt::Key_X);
    // Turns null when the editor is destroyed, so it can still be checked after the cell is gone.
    QPointer<CInPlaceEdit> edit = Editor(3, 1);
    ASSERT_FALSE(edit.isNull());
    // Only rows 0 and 1 remain, so row 3 goes while its editor is open; the next line makes new
    // cells in its place. The "x" typed into the old editor must not end up in the new cell.
    grid.SetRowCount(2);
    grid.SetRowCount(30);
    grid.SetItemText(3, 1, QStringLiteral("fresh"));
    grid.SetModified(false);
    Take();
    // Also carries out the pending deletion, so it has to come before the check for null.
    EXPECT_EQ(OpenEditors(), 0);
    EXPECT_TRUE(edit.isNull());
    EXPECT_EQ(grid.GetItemText(3, 1), QStringLiteral("fresh"));
    EXPECT_FALSE(grid.GetModified());
    EXPECT_EQ(Count(LVN_ENDLABELEDITW), 0);
}

TEST_F(GridEditing, EscapeKeepsTheTextAndScrollingEndsAnEdit)
{
    grid.SetEditable(true);
    grid.SetFocusCell(3, 1);
    QTest::keyClick(&grid, Qt::Key_W);
    ASSERT_NE(Editor(3, 1), nullptr);
    QTest::keyClick(Editor(3, 1), Qt::Key_Escape);
    EXPECT_EQ(grid.GetItemText(3, 1), Name(3, 1));
    EXPECT_FALSE(grid.GetCell(3, 1)->IsModified());
    Take();
    EXPECT_EQ(Count(LVN_ENDLABELEDITW), 0);  // nothing changed, nothing to approve

    QTest::keyClick(&grid, Qt::Key_W);
    ASSERT_NE(Editor(3, 1), nullptr);
    // Scrolling stores the text and closes the editor, where Escape above threw the same text
    // away.
    grid.SendVScroll(SB_LINEDOWN);
    EXPECT_EQ(grid.GetItemText(3, 1), QStringLiteral("w"));
    EXPECT_EQ(OpenEditors(), 0);
}

}  // namespace

namespace {

TEST(GridEditingPages, SwitchingToAnotherPageEndsTheEdit)
{
    QStackedWidget pages;
    // The stacked widget takes ownership of both pages, so they are not deleted here. Unlike the
    // fixture's grid, this one takes edits without a call to SetEditable.
    auto* grid = new CGridCtrl(5, 3, 1, 0);
    auto* other = new QLineEdit;
    pages.addWidget(grid);
    pages.addWidget(other);
    pages.resize(300, 150);
    ASSERT_TRUE(ShowAndWait(pages));
    grid->SetFocusCell(2, 1);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_H);
    ProcessPosted();
    ASSERT_TRUE(grid->GetCell(2, 1)->IsEditing());
    // Hides the grid with its editor still open; the text typed so far has to be stored, not lost.
    pages.setCurrentWidget(other);
    other->setFocus();
    ProcessPosted();
    EXPECT_EQ(grid->GetItemText(2, 1), QStringLiteral("h"));
    EXPECT_FALSE(grid->GetCell(2, 1)->IsEditing());
}

TEST(GridEditingTeardown, AGridGoingWithAnOpenEditorHearsNothingMore)
{
    auto grid = std::make_unique<CGridCtrl>(5, 3, 1, 0);
    grid->resize(300, 150);
    ASSERT_TRUE(ShowAndWait(*grid));
    grid->SetItemText(2, 1, QStringLiteral("clip"));
    grid->SetFocusCell(2, 1);
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_F2);
    // The editor is a child of the grid and dies with it at once, so no events need flushing
    // before the last check.
    QPointer<QWidget> edit = grid->GetCell(2, 1)->GetEditWnd();
    ASSERT_FALSE(edit.isNull());
    grid.reset();  // the editor goes with it, without reporting to it
    EXPECT_TRUE(edit.isNull());
}

}  // namespace
