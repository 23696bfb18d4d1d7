// Sizing columns and rows by dragging their dividers, and to their contents
// by a double click on a divider.
#include "GridInputFixture.h"

#include <algorithm>

using namespace controls;
using namespace controls::test;

namespace {

class GridSizing : public GridInput {
protected:
    void SetUp() override
    {
        GridInput::SetUp();
        grid.SetColumnResize(true);
        grid.SetRowResize(true);
    }
    void Drag(QPoint from, QPoint to)
    {
        Move(from);
        Press(from);
        bDown = true;
        Move(to);
        Release(to);
        bDown = false;
    }
    bool HeardDoubleClick()
    {
        const std::vector<Heard> all = Take();
        return std::any_of(all.begin(), all.end(),
                           [](const Heard& h) { return h.code == static_cast<int>(NM_DBLCLK); });
    }
    // What the window system delivers: down, up, double click, up, and no
    // move in between.
    void DoubleClick(QPoint p)
    {
        Move(p);
        Press(p);
        Release(p);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, p, grid.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &dbl);
        Release(p);
    }
};

TEST_F(GridSizing, HoverOverAHeadingDividerShowsTheSizingCursor)
{
    Move(QPoint(2 * kColW - 1, 10));
    EXPECT_EQ(grid.GetMouseMode(), MOUSE_OVER_COL_DIVIDE);
    EXPECT_EQ(grid.viewport()->cursor().shape(), Qt::SizeHorCursor);
    Move(QPoint(2 * kColW - 1, 3 * kRowH));  // the same x below the headings
    EXPECT_EQ(grid.GetMouseMode(), MOUSE_NOTHING);
    EXPECT_EQ(grid.viewport()->cursor().shape(), Qt::ArrowCursor);
    Move(QPoint(1, 10));  // the grid's left edge is no divider
    EXPECT_EQ(grid.GetMouseMode(), MOUSE_NOTHING);
}

TEST_F(GridSizing, DraggingADividerSizesTheColumnLeftOfIt)
{
    struct Case {
        const char* what;
        int pressX;
        int releaseX;
        int col;
        int width;
    };
    const int most = ClientW() + 1;  // the pointer is held within the window's width
    const Case cases[] = {
        {"right edge of column 1", 2 * kColW - 2, 2 * kColW + 40, 1, kColW + 40},
        {"left edge of column 2", 2 * kColW + 1, kColW + 20, 1, 20},
        {"past the column's left", 2 * kColW - 2, 10, 1, 1},
        {"far past the window", 2 * kColW - 2, 3000, 1, most},
        {"released where pressed", 2 * kColW - 2, 2 * kColW - 2, 1, kColW},
    };
    for (const Case& c : cases) {
        grid.SetColumnWidth(c.col, kColW);
        grid.ResetScrollBars();
        grid.SetScrollPosition(SB_HORZ, 0);
        Take();
        Drag(QPoint(c.pressX, 10), QPoint(c.releaseX, 10));
        EXPECT_EQ(grid.GetColumnWidth(c.col), c.width) << c.what;
        EXPECT_EQ(grid.GetColumnWidth(c.col + 1), kColW) << c.what;
        // A pointer released on a divider is over it again.
        const bool onDivider = c.releaseX < ClientW() && grid.MouseOverColumnResizeArea({c.releaseX, 10});
        EXPECT_EQ(grid.GetMouseMode(), onDivider ? MOUSE_OVER_COL_DIVIDE : MOUSE_NOTHING) << c.what;
        // Sizing is no click on a cell: only the command follows.
        EXPECT_EQ(Take(), (std::vector<Heard>{Command()})) << c.what;
    }
    EXPECT_EQ(grid.GetFocusCell(), CCellID(-1, -1));
    ExpectConsistent(grid);
}

TEST_F(GridSizing, RowsSizeFromTheFixedColumn)
{
    grid.SetFixedColumnCount(1);
    // The bottom edge of row 2 inside the fixed column.
    Drag(QPoint(10, 3 * kRowH - 2), QPoint(10, 3 * kRowH + 10));
    EXPECT_EQ(grid.GetRowHeight(2), kRowH + 10);
    Drag(QPoint(10, 3 * kRowH + 8), QPoint(10, 0));
    EXPECT_EQ(grid.GetRowHeight(2), 1) << "never above its own top";
    EXPECT_EQ(grid.GetRowHeight(3), kRowH);
}

TEST_F(GridSizing, SwitchedOffDividersAreOrdinaryCells)
{
    grid.SetColumnResize(false);
    Drag(QPoint(2 * kColW - 2, 10), QPoint(2 * kColW + 40, 10));
    EXPECT_EQ(grid.GetColumnWidth(1), kColW);
    EXPECT_EQ(Take().front(), Note(LVN_ITEMCHANGING, 0, 1));
}

TEST_F(GridSizing, DoubleClickOnADividerFitsTheColumnToItsCells)
{
    grid.SetItemText(0, 1, QStringLiteral("Duration"));
    grid.SetItemText(9, 1, QStringLiteral("a much longer clip name.avi"));
    const int widest = grid.GetCell(9, 1)->GetCellExtent().width();
    DoubleClick(QPoint(2 * kColW + 1, 10));  // the divider, seen from column 2
    EXPECT_EQ(grid.GetColumnWidth(1), widest);
    EXPECT_EQ(grid.GetColumnWidth(2), kColW);
    EXPECT_FALSE(HeardDoubleClick()) << "a divider double click is no cell double click";

    grid.SetColumnWidth(2, 0);  // hidden: the divider belongs to column 1
    grid.ResetScrollBars();
    grid.SetColumnWidth(1, kColW);
    DoubleClick(QPoint(2 * kColW + 1, 10));
    EXPECT_EQ(grid.GetColumnWidth(1), widest);
    EXPECT_EQ(grid.GetColumnWidth(2), 0);
}

TEST_F(GridSizing, DoubleClickOnARowDividerFitsTheRowAboveIt)
{
    grid.SetFixedColumnCount(1);
    grid.SetRowHeight(4, 0);  // hidden: the divider under row 3 is also row 4's
    grid.ResetScrollBars();
    int tallest = 0;
    for (int c = 0; c < grid.GetColumnCount(); ++c)
        tallest = std::max(tallest, grid.GetCell(3, c)->GetCellExtent().height());
    ASSERT_NE(tallest, kRowH);
    DoubleClick(QPoint(10, 4 * kRowH + 1));  // just inside row 5, seen from below
    EXPECT_EQ(grid.GetRowHeight(3), tallest);
    EXPECT_EQ(grid.GetRowHeight(4), 0);
    EXPECT_EQ(grid.GetRowHeight(5), kRowH);
    EXPECT_FALSE(HeardDoubleClick());
}

TEST_F(GridSizing, AutoSizeRefusesHiddenAndOutsideColumns)
{
    EXPECT_FALSE(grid.AutoSizeColumn(7));
    EXPECT_FALSE(grid.AutoSizeColumn(-1));
    grid.SetColumnWidth(2, 0);
    EXPECT_FALSE(grid.AutoSizeColumn(2));
    EXPECT_EQ(grid.GetColumnWidth(2), 0);
    EXPECT_FALSE(grid.AutoSizeRow(30));
    grid.SetItemText(0, 0, QStringLiteral("Heading only"));
    grid.SetItemText(4, 0, QStringLiteral("x"));
    ASSERT_TRUE(grid.AutoSizeColumn(0, 1));  // headings only
    EXPECT_EQ(grid.GetColumnWidth(0), grid.GetCell(0, 0)->GetCellExtent().width());
}

}  // namespace
