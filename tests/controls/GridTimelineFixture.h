#pragma once
// A grid set up the way the main window's timeline uses it: one heading row,
// rows of one height, no selection, no editing, no drag and drop, the
// heading gradient and edge colours of the main window.

#include "GridTestSupport.h"

#include "controls/grid/CGridCtrl.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

#include <vector>

namespace controls::test {

constexpr COLORREF kGradTop = 0x806060;
constexpr COLORREF kGradBottom = 0x202020;
constexpr COLORREF kEdgeLight = 0x606060;
constexpr COLORREF kEdgeDark = 0x000000;
constexpr COLORREF kCellBack = RGB(240, 240, 240);
constexpr COLORREF kHeadBack = RGB(90, 90, 90);
constexpr COLORREF kOutside = RGB(10, 60, 10);
constexpr int kRowH = 20;
constexpr int kColW = 80;

// Records the scroll codes that reach the handlers, then scrolls as usual.
class RecordingGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    void OnVScroll(uint32_t code) override
    {
        vCodes.push_back(code);
        CGridCtrl::OnVScroll(code);
    }
    void OnDraw(QPainter* dc, const WinRect& clip) override
    {
        ++draws;
        CGridCtrl::OnDraw(dc, clip);
    }
    std::vector<uint32_t> vCodes;
    int draws = 0;
};

class GridTimeline : public testing::Test {
protected:
    void SetUp() override { Build(30, 4); }

    void Build(int rows, int cols, int fixedCols = 0)
    {
        grid.SetRowCount(rows);
        grid.SetColumnCount(cols);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(fixedCols);
        grid.OnSetFont(CrispFont(12));
        grid.SetEditable(false);
        grid.EnableSelection(false);
        grid.EnableDragAndDrop(false);
        grid.SetGradientColors(kGradTop, kGradBottom);
        grid.SetBorderColors(kEdgeLight, kEdgeDark);
        grid.SetGridBkColor(kOutside);
        grid.GetDefaultCell(false, false)->SetBackClr(kCellBack);
        for (int r = 0; r < rows; ++r)
            grid.SetRowHeight(r, kRowH);
        for (int c = 0; c < cols; ++c) {
            grid.SetColumnWidth(c, kColW);
            grid.GetCell(0, c)->SetBackClr(kHeadBack);  // headings with their own colour get the gradient
        }
        grid.resize(400, 240);
        ASSERT_TRUE(ShowAndWait(grid));
        grid.ResetScrollBars();
    }

    // Paints what is pending and returns what is on the window.
    const QImage& Paint()
    {
        ProcessPosted();
        grid.viewport()->repaint();
        return grid.ScreenImage();
    }
    // Moves the pointer to the point (viewport coordinates) through the
    // platform, as the user's mouse does: the windows under it get their
    // moves, enters and leaves.
    void Hover(QPoint p) { QTest::mouseMove(grid.viewport(), p); }
    // Somewhere beside the grid's window.
    void HoverOutside() { Hover({grid.width() + 40, 10}); }
    int ClientH() const { return grid.viewport()->height(); }
    int ClientW() const { return grid.viewport()->width(); }
    int VPos() const { return grid.GetScrollPosition(SB_VERT); }

    RecordingGrid grid;
};

}  // namespace controls::test
