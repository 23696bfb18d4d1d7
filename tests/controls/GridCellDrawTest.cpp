// Cell painting on the offscreen platform: background, heading gradient and
// edges checked pixel by pixel, text by the pixels in its colour.
#include "GridTestSupport.h"

#include "controls/base/SysColors.h"
#include "controls/grid/CGridCtrl.h"
#include "controls/grid/GridDrawing.h"
#include "support/WidgetTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace controls;
using controls::test::CrispFont;
using controls::test::PixelRef;

namespace {

constexpr COLORREF kSentinel = RGB(0, 255, 0);
constexpr COLORREF kPen = RGB(255, 0, 255);  // the painter's colour before the cell draws
constexpr COLORREF kText = RGB(0, 0, 255);
constexpr COLORREF kBack = RGB(200, 10, 10);
constexpr COLORREF kLight = RGB(250, 250, 100);
constexpr COLORREF kDark = RGB(20, 20, 90);
constexpr COLORREF kGradTop = RGB(128, 96, 96);
constexpr COLORREF kGradBottom = RGB(32, 32, 32);
const WinRect kRect{10, 5, 69, 29};  // inclusive right and bottom, as the grid passes them

class GridCellDraw : public testing::Test {
protected:
    void SetUp() override
    {
        grid.OnSetFont(CrispFont(14));
        canvas.fill(ToQColor(kSentinel));
    }

    bool Draw(int row, int col, bool erase = false, int gradient = 1, WinRect rect = kRect)
    {
        QPainter p(&canvas);
        p.setPen(ToQColor(kPen));
        CGridCellBase* cell = grid.GetCell(row, col);
        return cell->Draw(&p, row, col, rect, kGradTop, kGradBottom, kLight, kDark, erase, gradient);
    }
    COLORREF At(int x, int y) const { return PixelRef(canvas, x, y); }
    int Count(COLORREF c) const
    {
        int n = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                n += At(x, y) == c;
        return n;
    }
    CGridCellBase& Cell(int row, int col) { return *grid.GetCell(row, col); }

    CGridCtrl grid{3, 3, 1, 1};
    QImage canvas{80, 40, QImage::Format_ARGB32_Premultiplied};
};

// ---- background

TEST_F(GridCellDraw, DefaultBackgroundIsPaintedOnlyWhenErasing)
{
    ASSERT_TRUE(Draw(1, 1));
    EXPECT_EQ(Count(kSentinel), canvas.width() * canvas.height());

    ASSERT_TRUE(Draw(1, 1, true));
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // The inclusive rectangle is filled through its right and bottom pixels.
    EXPECT_EQ(At(10, 5), window);
    EXPECT_EQ(At(69, 29), window);
    EXPECT_EQ(At(70, 20), kSentinel);
    EXPECT_EQ(At(40, 30), kSentinel);
    EXPECT_EQ(At(9, 20), kSentinel);
}

TEST_F(GridCellDraw, OwnBackgroundIsPaintedEvenWithoutErase)
{
    Cell(1, 1).SetBackClr(kBack);
    ASSERT_TRUE(Draw(1, 1));
    EXPECT_EQ(Count(kBack), 60 * 25);
    EXPECT_EQ(At(69, 29), kBack);
}

// Strip t (from the top) of a gradient h rows high, one row per strip.
COLORREF GradientRow(int t, int h)
{
    const auto blend = [&](int b, int top) { return b + (top - b) * (h - t) / h; };
    return RGB(blend(GetRValue(kGradBottom), GetRValue(kGradTop)), blend(GetGValue(kGradBottom), GetGValue(kGradTop)),
               blend(GetBValue(kGradBottom), GetBValue(kGradTop)));
}

TEST_F(GridCellDraw, HeadingWithOwnBackgroundGetsTheGradient)
{
    Cell(0, 1).SetBackClr(kBack);
    ASSERT_TRUE(Draw(0, 1, false, 1));
    const int h = 25;
    for (int t : {1, 12, 24})
        EXPECT_EQ(At(30, 5 + t), GradientRow(t, h)) << "row " << t;
    EXPECT_EQ(Count(kBack), 0);

    // Other gradient values, and ordinary cells, stay solid.
    canvas.fill(ToQColor(kSentinel));
    ASSERT_TRUE(Draw(0, 1, false, 0));
    EXPECT_EQ(At(30, 17), kBack);
    canvas.fill(ToQColor(kSentinel));
    Cell(1, 1).SetBackClr(kBack);
    ASSERT_TRUE(Draw(1, 1, false, 1));
    EXPECT_EQ(Count(kBack), 60 * 25);
}

TEST_F(GridCellDraw, SelectedAndFocusedBackgrounds)
{
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    Cell(1, 1).SetState(CELL_SELECTED);
    ASSERT_TRUE(Draw(1, 1));
    EXPECT_EQ(At(10, 5), highlight);
    EXPECT_EQ(At(69, 29), highlight);

    // Focused alone: no fill without erase, the own colour with it.
    canvas.fill(ToQColor(kSentinel));
    Cell(1, 1).SetState(CELL_FOCUSED);
    ASSERT_TRUE(Draw(1, 1));
    EXPECT_EQ(At(10, 5), kSentinel);
    Cell(1, 1).SetBackClr(kBack);
    ASSERT_TRUE(Draw(1, 1));
    EXPECT_EQ(At(10, 5), kBack);

    // Focused and selected: highlight whatever the own colour.
    Cell(1, 1).SetState(CELL_FOCUSED | CELL_SELECTED);
    ASSERT_TRUE(Draw(1, 1));
    EXPECT_EQ(At(10, 5), highlight);
    EXPECT_EQ(Count(kBack), 0);
}

// Unset colours come from the default cell of the cell's kind.
TEST_F(GridCellDraw, UnsetColoursComeFromTheDefaultCellOfEachKind)
{
    struct Kind {
        int row, col;
        bool fixedRow, fixedCol;
        COLORREF back, text;
    };
    const Kind kinds[] = {
        {0, 0, true, true, RGB(10, 20, 30), RGB(250, 0, 0)},
        {0, 1, true, false, RGB(40, 50, 60), RGB(240, 0, 10)},
        {1, 0, false, true, RGB(70, 80, 90), RGB(230, 0, 20)},
        {1, 1, false, false, RGB(100, 110, 120), RGB(220, 0, 30)},
    };
    for (const Kind& k : kinds) {
        grid.GetDefaultCell(k.fixedRow, k.fixedCol)->SetBackClr(k.back);
        grid.GetDefaultCell(k.fixedRow, k.fixedCol)->SetTextClr(k.text);
    }
    for (const Kind& k : kinds) {
        SCOPED_TRACE(testing::Message() << "cell " << k.row << "," << k.col);
        canvas.fill(ToQColor(kSentinel));
        Cell(k.row, k.col).SetText(QStringLiteral("XXXX"));
        ASSERT_TRUE(Draw(k.row, k.col, true, 0));
        EXPECT_EQ(At(40, 6), k.back);
        EXPECT_GT(Count(k.text), 40);
    }
}

// ---- heading edges

TEST_F(GridCellDraw, HeadingEdgesLightTopLeftDarkBottomRight)
{
    ASSERT_TRUE(Draw(0, 1));  // no own background: nothing filled, the edges stay on kRect
    EXPECT_EQ(At(40, 5), kLight);
    EXPECT_EQ(At(10, 5), kLight);
    EXPECT_EQ(At(10, 28), kLight);
    EXPECT_EQ(At(69, 5), kDark);  // the dark line starts on the light line's first pixel
    EXPECT_EQ(At(69, 28), kDark);
    EXPECT_EQ(At(11, 29), kDark);
    EXPECT_EQ(At(69, 29), kDark);
    EXPECT_EQ(At(10, 29), kSentinel);  // neither line reaches this corner
    EXPECT_EQ(At(40, 17), kSentinel);

    // Ordinary cells have no edges.
    canvas.fill(ToQColor(kSentinel));
    ASSERT_TRUE(Draw(1, 1));
    EXPECT_EQ(Count(kLight) + Count(kDark), 0);
}

TEST_F(GridCellDraw, HeadingOfTheFocusColumnIsSunkenWhileTrackingFocus)
{
    grid.SetFocusCell(1, 1);
    const COLORREF shadow = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF light3d = GetSysColor(COLOR_3DLIGHT);
    struct Case {
        int row, col;
        bool track;
        bool sunken;
    };
    const Case cases[] = {
        {0, 1, true, true},    // heading of the focus column
        {1, 0, true, true},    // heading of the focus row
        {0, 2, true, false},   // another column
        {0, 1, false, false},  // tracking off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " track " << c.track);
        canvas.fill(ToQColor(kSentinel));
        grid.SetTrackFocusCell(c.track);
        ASSERT_TRUE(Draw(c.row, c.col));
        if (c.sunken) {
            EXPECT_EQ(At(40, 5), shadow);
            EXPECT_EQ(At(10, 17), shadow);
            EXPECT_EQ(At(40, 29), light3d);  // the widened rectangle's last row
            EXPECT_EQ(At(69, 17), light3d);
            EXPECT_EQ(Count(kLight) + Count(kDark), 0);
        } else {
            EXPECT_EQ(At(40, 5), kLight);
            EXPECT_EQ(At(69, 17), kDark);
        }
    }
}

TEST_F(GridCellDraw, FocusOutsideTheGridIsNoFocusForTheEdges)
{
    grid.SetFocusCell(3, 1);  // passes the guard, names no cell
    ASSERT_TRUE(Draw(0, 1));
    EXPECT_EQ(At(40, 5), kLight);
}

// ---- text

TEST_F(GridCellDraw, TextColourByState)
{
    struct Case {
        uint32_t state;
        COLORREF textClr;   // the cell's own text colour
        COLORREF expected;  // the colour the text comes out in
    };
    const COLORREF defaultText = RGB(0, 0, 200);
    grid.GetDefaultCell(false, false)->SetTextClr(defaultText);
    const Case cases[] = {
        {0, kText, kText},
        {0, CLR_DEFAULT, defaultText},
        {CELL_FOCUSED, kText, kPen},
        {CELL_DROPHILITED, kText, kPen},
        {CELL_FOCUSED | CELL_SELECTED, kText, kPen},
        {CELL_SELECTED, kText, GetSysColor(COLOR_HIGHLIGHTTEXT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " text " << c.textClr);
        canvas.fill(ToQColor(kSentinel));
        CGridCellBase& cell = Cell(1, 1);
        cell.SetState(c.state);
        cell.SetTextClr(c.textClr);
        cell.SetText(QStringLiteral("XXXX"));
        ASSERT_TRUE(Draw(1, 1));
        EXPECT_GT(Count(c.expected), 40);
        for (COLORREF other : {kText, defaultText, kPen})
            if (other != c.expected) {
                EXPECT_EQ(Count(other), 0);
            }
    }
}

// Text pixels of the cell's colour: the columns they occupy and, per column, the topmost row.
struct TextShape {
    int right = -1;
    int top = 1000;
    int bottom = -1;
    int topInLastColumns = 1000;
};

TextShape Shape(const QImage& image, COLORREF colour, int lastColumns)
{
    TextShape s;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelRef(image, x, y) == colour) {
                s.right = std::max(s.right, x);
                s.top = std::min(s.top, y);
                s.bottom = std::max(s.bottom, y);
            }
    for (int y = 0; y < image.height(); ++y)
        for (int x = s.right - lastColumns + 1; x <= s.right; ++x)
            if (x >= 0 && PixelRef(image, x, y) == colour)
                s.topInLastColumns = std::min(s.topInLastColumns, y);
    return s;
}

TEST_F(GridCellDraw, CutTextEndsInAnEllipsis)
{
    CGridCellBase& cell = Cell(1, 1);
    cell.SetText(QStringLiteral("XXXXXXXXXXXXXXXXXXXXXXXX"));
    cell.SetTextClr(kText);
    const int margin = static_cast<int>(cell.GetMargin());

    // The default format ends a cut line in dots: only the baseline rows are inked there.
    ASSERT_TRUE(Draw(1, 1));
    const TextShape dotted = Shape(canvas, kText, 3);
    ASSERT_GE(dotted.right, 0);
    EXPECT_LE(dotted.right, kRect.right - margin);
    EXPECT_GT(dotted.topInLastColumns, (dotted.top + dotted.bottom) / 2);

    // Without the ellipsis the letters are cut at the margin, full height.
    canvas.fill(ToQColor(kSentinel));
    cell.SetFormat(DT_SINGLELINE | DT_VCENTER);
    ASSERT_TRUE(Draw(1, 1));
    const TextShape cut = Shape(canvas, kText, 3);
    EXPECT_LE(cut.right, kRect.right - margin + 1);
    EXPECT_EQ(cut.topInLastColumns, cut.top);

    // A text that fits keeps its last letter.
    canvas.fill(ToQColor(kSentinel));
    cell.SetFormat(kUnsetFormat);
    cell.SetText(QStringLiteral("XX"));
    ASSERT_TRUE(Draw(1, 1));
    const TextShape fits = Shape(canvas, kText, 3);
    EXPECT_EQ(fits.topInLastColumns, fits.top);
}

TEST_F(GridCellDraw, TextStaysInsideTheMargins)
{
    CGridCellBase& cell = Cell(1, 1);
    cell.SetTextClr(kText);
    cell.SetFormat(DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    cell.SetMargin(6);
    cell.SetText(QStringLiteral("X"));
    ASSERT_TRUE(Draw(1, 1));
    const TextShape right = Shape(canvas, kText, 1);
    EXPECT_LE(right.right, kRect.right - 6 + 1);
    EXPECT_GE(right.right, kRect.right - 6 - 2);
}

TEST(GridDrawText, AlignmentPlacesTheTextInTheRectangle)
{
    struct Case {
        uint32_t format;
        int hAlign;  // -1 left, 0 centre, 1 right
        int vAlign;  // -1 top, 0 centre, 1 bottom
    };
    const Case cases[] = {
        {DT_SINGLELINE, -1, -1},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 0, 0},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 1, 1},
        {DT_CENTER | DT_VCENTER, 0, -1},  // several lines: vertical centring does not apply
    };
    const WinRect area{0, 0, 120, 60};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QImage image(120, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(ToQColor(kSentinel));
        QPainter p(&image);
        p.setFont(CrispFont(14));
        p.setPen(ToQColor(kText));
        WinRect r = area;
        DrawText(p, QStringLiteral("XX"), r, c.format);
        p.end();
        const TextShape s = Shape(image, kText, 40);
        int left = 1000;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x)
                if (PixelRef(image, x, y) == kText)
                    left = std::min(left, x);
        ASSERT_GE(s.right, 0);
        const int hMiddle = (left + s.right) / 2;
        const int vMiddle = (s.top + s.bottom) / 2;
        const int h = c.hAlign < 0 ? left : c.hAlign > 0 ? 119 - s.right : std::abs(hMiddle - 60);
        const int v = c.vAlign < 0 ? s.top : c.vAlign > 0 ? 59 - s.bottom : std::abs(vMiddle - 30);
        EXPECT_LE(h, 4);
        EXPECT_LE(v, 6);  // the line box has room above the capitals and below the baseline
    }
}

TEST_F(GridCellDraw, RefusesWithoutGridPainterOrArea)
{
    EXPECT_FALSE(Draw(1, 1, true, 1, {10, 5, 10, 29}));
    EXPECT_FALSE(Draw(1, 1, true, 1, {10, 5, 69, 4}));
    EXPECT_FALSE(Cell(1, 1).Draw(nullptr, 1, 1, kRect, 0, 0, 0, 0, true, 1));
    CGridCell loose;
    loose.SetBackClr(kBack);
    QPainter p(&canvas);
    EXPECT_FALSE(loose.Draw(&p, 0, 0, kRect, 0, 0, 0, 0, true, 1));
    p.end();
    EXPECT_EQ(Count(kSentinel), canvas.width() * canvas.height());
}

}  // namespace
