// Dragging text over grids and dropping it: the drop mark, the effect shown,
// and what a drop changes on a grid that takes drops and on one that does not.
#include "GridInputFixture.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QStyleHints>

#include <functional>

using namespace controls;
using namespace controls::test;

namespace {

// Drives drags at a grid with hand-made Qt events and checks the effect shown, the marked cell,
// the painted pixels and the cell texts. DragOver sends the events to a viewport and turns the
// event's state into an answer. One fixture has a single grid with drag and drop off; the other
// has two grids that take drops. There the source's drag loop is replaced by a callback, so the
// enter, move and drop on the target all run inside the source's mouse move, and the effect the
// callback returns decides whether the source loses its texts.
QString Name(int row, int col) { return QString::number(row) + QLatin1Char(':') + QString::number(col); }

// Sends a drag's events to a widget the way the window system would.
struct DragOver {
    QWidget* target;
    const QMimeData* data;
    // Both actions are offered, so the modifiers decide between copy and move.
    static constexpr Qt::DropActions kOffered = Qt::CopyAction | Qt::MoveAction;

    Qt::DropAction Enter(QPoint p, Qt::KeyboardModifiers mods = {}) const
    {
        QDragEnterEvent e(p, kOffered, data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(target, &e);
        // An event nobody accepted still carries an action, so the accepted flag has to be looked
        // at first.
        return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
    }
    Qt::DropAction Move(QPoint p, Qt::KeyboardModifiers mods = {}) const
    {
        QDragMoveEvent e(p, kOffered, data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(target, &e);
        return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
    }
    // Answers in DROPEFFECT values, so a drag callback can return it unchanged as the result of
    // the whole drag. An accepted action other than copy counts as a move.
    uint32_t Drop(QPoint p, Qt::KeyboardModifiers mods = {}) const
    {
        QDropEvent e(p, kOffered, data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(target, &e);
        if (!e.isAccepted())
            return DROPEFFECT_NONE;
        return e.dropAction() == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    void Leave() const
    {
        QDragLeaveEvent e;
        QCoreApplication::sendEvent(target, &e);
    }
};

// Clears bits in each colour byte instead of subtracting: a background of 0xFFFFFF would become
// 0xBFB4B2.
constexpr COLORREF kDarkened = kCellBack & ~0x404B4Du;

// The timeline as the main window fills it: drag and drop off.
class GridDropOnTimeline : public GridInput {
protected:
    void SetUp() override
    {
        GridInput::SetUp();
        for (int r = 1; r < grid.GetRowCount(); ++r)
            grid.SetItemText(r, 1, Name(r, 1));
        // Reset after the fill, so that a modified grid later on can only be the drag's doing.
        grid.SetModified(false);
        text.setText(QStringLiteral("dropped"));
    }
    // A pixel of the row clear of text and frame.
    COLORREF RowPixel(int row) { return PixelRef(Paint(), 2 * kColW - 10, row * kRowH + kRowH / 2); }
    bool Marked(int row, int col) { return grid.GetItemState(row, col) & CELL_DROPHILITED; }

    // DragOver keeps only a pointer to this, so it has to outlive the drags of the test.
    QMimeData text;
};

TEST_F(GridDropOnTimeline, MarksTheCellUnderThePointerButRefusesTheDrop)
{
    const DragOver drag{grid.viewport(), &text};
    // Entering alone neither marks a cell nor is accepted; the first move does both.
    EXPECT_EQ(drag.Enter(At(5, 1)), Qt::IgnoreAction);
    EXPECT_FALSE(Marked(5, 1));
    EXPECT_EQ(drag.Move(At(6, 1)), Qt::MoveAction);
    EXPECT_TRUE(Marked(6, 1));
    EXPECT_EQ(RowPixel(6), kDarkened);
    // Ctrl changes the effect to copy while the mark moves on. The row left behind must be
    // repainted as well as the new one, hence the checks on both pixels.
    EXPECT_EQ(drag.Move(At(7, 1), Qt::ControlModifier), Qt::CopyAction);
    EXPECT_FALSE(Marked(6, 1));
    EXPECT_TRUE(Marked(7, 1));
    EXPECT_EQ(RowPixel(6), kCellBack);
    EXPECT_EQ(RowPixel(7), kDarkened);

    EXPECT_EQ(drag.Move(At(0, 1)), Qt::IgnoreAction);  // over the heading the mark goes
    EXPECT_FALSE(Marked(7, 1));
    EXPECT_EQ(RowPixel(7), kCellBack);
    EXPECT_EQ(drag.Move(At(7, 1)), Qt::MoveAction);  // and comes back with the pointer
    EXPECT_TRUE(Marked(7, 1));

    // The move just before was accepted, yet the drop is refused: the effect shown while dragging
    // is no promise. The mark has to go all the same.
    EXPECT_EQ(drag.Drop(At(7, 1)), DROPEFFECT_NONE);
    EXPECT_FALSE(Marked(7, 1));
    EXPECT_EQ(RowPixel(7), kCellBack);
    EXPECT_EQ(grid.GetItemText(7, 1), Name(7, 1));
    EXPECT_FALSE(grid.GetModified());
    EXPECT_EQ(grid.GetMouseMode(), MOUSE_NOTHING);
}

TEST_F(GridDropOnTimeline, LeavingTakesTheMarkAndADragOverAnotherWindowGetsNothing)
{
    const DragOver drag{grid.viewport(), &text};
    drag.Enter(At(3, 1));
    drag.Move(At(4, 1));
    ASSERT_TRUE(Marked(4, 1));
    drag.Leave();
    EXPECT_FALSE(Marked(4, 1));
    EXPECT_EQ(RowPixel(4), kCellBack);

    QWidget elsewhere;
    // Asks the drop target directly, since an event sent to the other widget would not reach the
    // grid. The point is one that was marked before, so only the widget can be the reason for the
    // refusal.
    EXPECT_EQ(grid.GetDropTarget().OnDragOver(&elsewhere, &text, 0, At(4, 1)), DROPEFFECT_NONE);
    EXPECT_FALSE(Marked(4, 1));
}

// A grid whose drags run through the test instead of the window system.
class DragGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    // Plays the drag and returns its effect; when empty, the drag ends with DROPEFFECT_NONE.
    std::function<uint32_t(const QMimeData*)> run;

protected:
    // Takes over the data and deletes it on return, so the callback must not keep the pointer it
    // is given.
    uint32_t DoDragDrop(QMimeData* data) override
    {
        const std::unique_ptr<QMimeData> owned(data);
        return run ? run(owned.get()) : DROPEFFECT_NONE;
    }
};

// Two editable grids that take drops, with texts "row:col".
class GridDragBetween : public testing::Test {
protected:
    void SetUp() override
    {
        for (DragGrid* g : {&a, &b}) {
            g->OnSetFont(CrispFont(12));
            g->EnableDragAndDrop(true);
            for (int r = 0; r < g->GetRowCount(); ++r) {
                g->SetRowHeight(r, kRowH);
                for (int c = 0; c < g->GetColumnCount(); ++c)
                    g->SetItemText(r, c, Name(r, c));
            }
            for (int c = 0; c < g->GetColumnCount(); ++c)
                g->SetColumnWidth(c, kColW);
            g->SetModified(false);
            g->resize(300, 250);
            ASSERT_TRUE(ShowAndWait(*g));
        }
    }
    // Centre of a cell in viewport pixels, from the fixed sizes set above: (5, 1) gives x = 1.5
    // column widths and y = 5.5 row heights. It holds only while the grid is not scrolled.
    static QPoint At(int row, int col) { return {col * kColW + kColW / 2, row * kRowH + kRowH / 2}; }
    // Drags a's cells (2,0)-(3,1), grabbed at (3,1), to the cell of `to`.
    void DragSelection(DragGrid& to, CCellID cell, Qt::KeyboardModifiers mods = {})
    {
        // The selection must stand before the press, because the press has to land inside it to
        // grab it.
        a.SetFocusCell(2, 0);
        a.SetSelectedRange(2, 0, 3, 1, false, true);
        // Captures the parameters by reference, which works because the callback runs within the
        // sendEvent at the end of this method.
        a.run = [&](const QMimeData* data) {
            const DragOver drag{to.viewport(), data};
            drag.Enter(At(cell.row, cell.col) + QPoint(4, 0), mods);
            drag.Move(At(cell.row, cell.col), mods);
            return drag.Drop(At(cell.row, cell.col), mods);
        };
        QTest::mousePress(a.viewport(), Qt::LeftButton, {}, At(3, 1));
        // Two pixels past the distance at which a press becomes a drag; with a distance of 10 the
        // pointer goes 12 to the right.
        const QPoint far = At(3, 1) + QPoint(QGuiApplication::styleHints()->startDragDistance() + 2, 0);
        // A move names no button as its cause; the held left button goes into the set of pressed
        // buttons.
        QMouseEvent move(QEvent::MouseMove, far, a.viewport()->mapToGlobal(far), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(a.viewport(), &move);
    }
    QString A(int r, int c) const { return a.GetItemText(r, c); }
    QString B(int r, int c) const { return b.GetItemText(r, c); }

    DragGrid a{10, 3, 1, 0};
    DragGrid b{10, 3, 1, 0};
};

TEST_F(GridDragBetween, AMoveCarriesTheTextAcross)
{
    // The block's top left cell lands under the pointer although it was grabbed at its bottom
    // right. So (2,0) goes to (5,1) and (3,1) to (6,2).
    DragSelection(b, {5, 1});
    EXPECT_EQ(B(5, 1), Name(2, 0));
    EXPECT_EQ(B(5, 2), Name(2, 1));
    EXPECT_EQ(B(6, 1), Name(3, 0));
    EXPECT_EQ(B(6, 2), Name(3, 1));
    EXPECT_EQ(b.GetSelectedCellRange(), CCellRange(5, 1, 6, 2));
    EXPECT_FALSE(b.GetItemState(5, 1) & CELL_DROPHILITED);
    // After a move the source cells are emptied, but not their neighbour (2,2), which was outside
    // the selection.
    for (int r : {2, 3})
        for (int c : {0, 1})
            EXPECT_EQ(A(r, c), QString()) << r << "," << c;
    EXPECT_EQ(A(2, 2), Name(2, 2));
    EXPECT_EQ(a.GetMouseMode(), MOUSE_NOTHING);
    EXPECT_FALSE(a.HasCapture());
}

TEST_F(GridDragBetween, ACopyWithCtrlLeavesTheSource)
{
    DragSelection(b, {5, 1}, Qt::ControlModifier);
    EXPECT_EQ(B(6, 2), Name(3, 1));
    EXPECT_EQ(A(2, 0), Name(2, 0));
    EXPECT_EQ(A(3, 1), Name(3, 1));
}

TEST_F(GridDragBetween, AMoveWithinOneGridKeepsWhatItWrote)
{
    // The block shifts by one row and one column, so (3,1) is both source and target. It must end
    // up with "2:0" from the drop and not be emptied with the other three source cells.
    DragSelection(a, {3, 1});  // overlaps the cells it comes from
    EXPECT_EQ(A(2, 0), QString());
    EXPECT_EQ(A(2, 1), QString());
    EXPECT_EQ(A(3, 0), QString());
    EXPECT_EQ(A(3, 1), Name(2, 0));
    EXPECT_EQ(A(3, 2), Name(2, 1));
    EXPECT_EQ(A(4, 1), Name(3, 0));
    EXPECT_EQ(A(4, 2), Name(3, 1));
}

TEST_F(GridDragBetween, ACancelledDragLeavesTheSource)
{
    a.SetFocusCell(2, 0);
    a.SetSelectedRange(2, 0, 3, 1, false, true);
    int drags = 0;
    a.run = [&](const QMimeData* data) {
        ++drags;
        // Tabs part the cells and CR LF the rows, with no line break after the last row.
        EXPECT_EQ(data->text(), QStringLiteral("2:0\t2:1\r\n3:0\t3:1"));
        return uint32_t{DROPEFFECT_NONE};  // Escape, or a drop nobody took
    };
    QTest::mousePress(a.viewport(), Qt::LeftButton, {}, At(3, 1));
    const QPoint far = At(3, 1) + QPoint(0, QGuiApplication::styleHints()->startDragDistance() + 2);
    QMouseEvent move(QEvent::MouseMove, far, a.viewport()->mapToGlobal(far), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(a.viewport(), &move);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(A(2, 0), Name(2, 0));
    EXPECT_EQ(A(3, 1), Name(3, 1));
    EXPECT_FALSE(a.GetModified());
    EXPECT_EQ(a.GetMouseMode(), MOUSE_NOTHING);
}

TEST_F(GridDragBetween, AGridThatTakesNoDropsChangesNothing)
{
    // Only the target is switched off; the source still starts its drag and gets DROPEFFECT_NONE
    // back.
    b.EnableDragAndDrop(false);
    DragSelection(b, {5, 1});
    EXPECT_EQ(B(5, 1), Name(5, 1));
    EXPECT_FALSE(b.GetModified());
    for (int r = 0; r < b.GetRowCount(); ++r)
        for (int c = 0; c < b.GetColumnCount(); ++c)
            EXPECT_FALSE(b.GetItemState(r, c) & CELL_DROPHILITED) << r << "," << c;
    EXPECT_EQ(A(2, 0), Name(2, 0));  // refused, so nothing moved
    // Without drag and drop the grid starts no drag either.
    a.EnableDragAndDrop(false);
    int drags = 0;
    // Would report a move if it were called, but the count has to stay at zero.
    a.run = [&](const QMimeData*) { return ++drags, DROPEFFECT_MOVE; };
    QTest::mousePress(a.viewport(), Qt::LeftButton, {}, At(3, 1));
    QTest::mouseMove(a.viewport(), At(6, 1));
    EXPECT_EQ(drags, 0);
}

}  // namespace
