// Cells: addresses, attributes with their default-cell fall-back, copying,
// measuring and editing.
#include "GridTestSupport.h"

#include "controls/grid/CGridCell.h"
#include "controls/grid/CGridCtrl.h"
#include "controls/grid/CGridDefaultCell.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace controls;
using controls::test::CrispFont;
using controls::test::CrispLogFont;
using controls::test::SpyCell;

namespace {

// ---- addresses

struct RangeCase {
    CCellRange range;
    bool valid;
    // Read only when valid is true. The rows for invalid ranges leave it empty or give a value
    // that is never checked.
    CCellID inside;
    CCellID outside;
};

// Both bounds belong to the range. Rows 1 to 3 and columns 2 to 4 hold (3,4) and (1,2), but not
// column 5 or row 0. A minimum above its maximum, or a negative bound, makes the range invalid,
// and then even its own corner counts as outside.
TEST(GridCellRange, ValidityAndInclusiveBounds)
{
    const RangeCase cases[] = {
        {{0, 0, 0, 0}, true, {0, 0}, {1, 0}}, {{-1, -1, -1, -1}, false, {-5, -5}, {-1, 0}},
        {{1, 2, 3, 4}, true, {3, 4}, {3, 5}}, {{1, 2, 3, 4}, true, {1, 2}, {0, 2}},
        {{3, 0, 2, 0}, false, {}, {3, 0}},    {{0, 4, 0, 3}, false, {}, {0, 4}},
        {{0, -1, 2, 2}, false, {}, {0, -2}},
    };
    for (const RangeCase& c : cases) {
        const CCellRange& r = c.range;
        SCOPED_TRACE(testing::Message() << r.GetMinRow() << "," << r.GetMinCol() << "," << r.GetMaxRow() << ","
                                        << r.GetMaxCol());
        EXPECT_EQ(r.IsValid(), c.valid);
        if (c.valid) {
            EXPECT_TRUE(r.InRange(c.inside));
        }
        EXPECT_FALSE(r.InRange(c.outside));
    }
    EXPECT_TRUE(CCellID(2, 3) == CCellID(2, 3));
    EXPECT_FALSE(CCellID(2, 3) == CCellID(3, 2));
    // An address built without arguments names no cell.
    EXPECT_FALSE(CCellID().IsValid());
}

// ---- stored attributes

TEST(GridCell, ResetRestoresEveryUnsetValue)
{
    // Each setter below stores something other than what is expected after Reset, so an attribute
    // that Reset forgot would show up. The grid pointer is among them: Reset also detaches the
    // cell.
    CGridCtrl grid(2, 2);
    CGridCell cell;
    const LOGFONT lf = CrispLogFont();
    cell.SetGrid(&grid);
    cell.SetText(QStringLiteral("abc"));
    cell.SetImage(4);
    cell.SetData(77);
    cell.SetState(CELL_SELECTED | CELL_MODIFIED);
    cell.SetFormat(DT_CENTER);
    cell.SetTextClr(RGB(1, 2, 3));
    cell.SetBackClr(RGB(4, 5, 6));
    cell.SetFont(&lf);
    cell.SetMargin(9);
    cell.Reset();

    EXPECT_EQ(cell.GetState(), 0u);
    // QString compares a null string and an empty one as equal, so the comparison below cannot
    // tell them apart. This line checks that the text is empty and not null.
    EXPECT_FALSE(cell.GetText().isNull());
    EXPECT_EQ(cell.GetText(), QString());
    EXPECT_EQ(cell.GetImage(), -1);
    EXPECT_EQ(cell.GetData(), 0);
    EXPECT_EQ(cell.GetGrid(), nullptr);
    // Without a grid nothing resolves the unset values.
    EXPECT_EQ(cell.GetFormat(), kUnsetFormat);
    EXPECT_EQ(cell.GetMargin(), kUnsetMargin);
    EXPECT_EQ(cell.GetFont(), nullptr);
    EXPECT_FALSE(cell.GetFontObject().has_value());
    EXPECT_EQ(cell.GetTextClr(), CLR_DEFAULT);
    EXPECT_EQ(cell.GetBackClr(), CLR_DEFAULT);
    EXPECT_TRUE(cell.IsDefaultFont());
    EXPECT_FALSE(cell.IsEditing());
}

// SetFont takes a pointer but keeps a copy. The caller changes its record to -40 after the call
// and the cell still answers -20, which is a font of 20 pixels: a negative lfHeight gives the
// character height. A null pointer removes the cell's own font.
TEST(GridCell, FontIsCopiedAndDroppedWithNull)
{
    CGridCell cell;
    LOGFONT lf = CrispLogFont(20);
    cell.SetFont(&lf);
    lf.lfHeight = -40;  // the caller's record is not the cell's
    ASSERT_NE(cell.GetFont(), nullptr);
    EXPECT_EQ(cell.GetFont()->lfHeight, -20);
    EXPECT_EQ(cell.GetFontObject()->pixelSize(), 20);
    cell.SetFont(nullptr);
    EXPECT_TRUE(cell.IsDefaultFont());
    EXPECT_EQ(cell.GetFont(), nullptr);
}

// Each of the four default cells serves the cells of its kind.
TEST(GridCell, UnsetAttributesComeFromTheCellsDefaultCell)
{
    CGridCtrl grid(3, 3, 1, 1);
    struct Kind {
        int row, col;
        bool fixedRow, fixedCol;
        uint32_t format;
        uint32_t margin;
        int fontPixels;
    };
    const Kind kinds[] = {
        {0, 0, true, true, DT_RIGHT, 1, 11},
        {0, 2, true, false, DT_CENTER, 2, 12},
        {2, 0, false, true, DT_BOTTOM | DT_SINGLELINE, 3, 13},
        {2, 2, false, false, DT_WORDBREAK, 4, 15},
    };
    // All four default cells are set up before any cell is looked at, so a cell that asks the
    // wrong one gets a wrong number. Cell (0,2), for example, must answer margin 2 and 12 pixels,
    // not the 1 and 11 of the corner.
    for (const Kind& k : kinds) {
        CGridDefaultCell* def = grid.GetDefaultCell(k.fixedRow, k.fixedCol);
        def->SetFormat(k.format);
        def->SetMargin(k.margin);
        const LOGFONT lf = CrispLogFont(k.fontPixels);
        def->SetFont(&lf);
        def->SetMargin(k.margin);  // the font re-measured it
    }
    for (const Kind& k : kinds) {
        SCOPED_TRACE(testing::Message() << "cell " << k.row << "," << k.col);
        CGridCellBase* cell = grid.GetCell(k.row, k.col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetDefaultCell(), grid.GetDefaultCell(k.fixedRow, k.fixedCol));
        cell->SetFormat(kUnsetFormat);  // new cells copy their default's format; unset it again
        EXPECT_EQ(cell->GetFormat(), k.format);
        EXPECT_EQ(cell->GetMargin(), k.margin);
        ASSERT_NE(cell->GetFont(), nullptr);
        EXPECT_EQ(cell->GetFont()->lfHeight, -k.fontPixels);
        EXPECT_EQ(cell->GetFontObject()->pixelSize(), k.fontPixels);
        // True although GetFont just returned a record: that record belongs to the default cell,
        // and the cell still has none of its own.
        EXPECT_TRUE(cell->IsDefaultFont());
        // The stored colours stay unset: drawing resolves them.
        EXPECT_EQ(cell->GetTextClr(), CLR_DEFAULT);
        EXPECT_EQ(cell->GetBackClr(), CLR_DEFAULT);

        // Own values win.
        const LOGFONT own = CrispLogFont(30);
        // DT_LEFT and margin 0 are both zero, so this also proves that zero counts as a set value.
        // Only the unset markers lead to the default cell.
        cell->SetFormat(DT_LEFT);
        cell->SetMargin(0);
        cell->SetFont(&own);
        EXPECT_EQ(cell->GetFormat(), DT_LEFT);
        EXPECT_EQ(cell->GetMargin(), 0u);
        EXPECT_EQ(cell->GetFont()->lfHeight, -30);
        EXPECT_EQ(cell->GetFontObject()->pixelSize(), 30);
    }
}

TEST(GridCell, DefaultCellReadsReadOnlyButStoresNoState)
{
    CGridCtrl grid;
    CGridDefaultCell& def = *grid.GetDefaultCell(false, false);
    EXPECT_EQ(def.GetState() & CELL_READONLY, CELL_READONLY);
    EXPECT_FALSE(def.IsReadOnly());
    // The setters may be called on a default cell but have no effect: afterwards the state is
    // still just the read-only flag and the data still 0.
    def.SetState(CELL_SELECTED);
    def.SetData(5);
    EXPECT_EQ(def.GetState(), static_cast<uint32_t>(CELL_READONLY));
    EXPECT_EQ(def.GetData(), 0);
    EXPECT_EQ(def.GetFormat(), 0x8824u);
    // A default cell without a format of its own must answer, not recurse.
    def.SetFormat(kUnsetFormat);
    EXPECT_EQ(def.GetFormat(), kUnsetFormat);
}

// SetFont on a default cell also derives its sizes: the margin is the width of one space, the
// width that of twelve capitals between two spaces, and the height one and a half font heights.
// The product is formed before the division, so a font height of 21 would give 31.
TEST(GridCell, DefaultCellMeasuresItsFont)
{
    CGridDefaultCell def;
    const QFont font = CrispFont(18);
    const LOGFONT lf = FromQFont(font);
    def.SetFont(&lf);
    const QFontMetrics fm(font);
    EXPECT_EQ(def.GetMargin(), static_cast<uint32_t>(fm.horizontalAdvance(QLatin1Char(' '))));
    EXPECT_EQ(def.GetWidth(), fm.horizontalAdvance(QStringLiteral(" XXXXXXXXXXXX ")));
    EXPECT_EQ(def.GetHeight(), fm.height() * 3 / 2);
    def.SetFont(nullptr);  // refused: the font stays
    EXPECT_EQ(def.GetFont()->lfHeight, -18);
}

// ---- copying

TEST(GridCell, CopyFromSetsEverythingInOrderWithResolvedValues)
{
    // The source lacks its own format, margin and font, so the copy has to deal with values that
    // only its default cell can supply.
    CGridCtrl grid(2, 2);
    CGridCellBase& source = *grid.GetCell(1, 1);
    source.SetText(QStringLiteral("src"));
    source.SetImage(2);
    source.SetData(42);
    source.SetFormat(kUnsetFormat);
    source.SetMargin(kUnsetMargin);
    source.SetTextClr(RGB(9, 8, 7));

    // The spy writes one word to the log for each setter called on it, which makes the order of
    // the copy visible. The margin comes after the font because setting a font makes a default
    // cell measure its margin anew, which would overwrite a margin copied earlier.
    std::vector<std::string> log;
    SpyCell target(&log);
    target.CopyFrom(source);
    const std::vector<std::string> order = {"grid",   "text",    "image",   "data",   "state",
                                            "format", "textclr", "backclr", "nofont", "margin"};
    EXPECT_EQ(log, order);
    EXPECT_EQ(target.GetGrid(), &grid);
    EXPECT_EQ(target.GetText(), QStringLiteral("src"));
    EXPECT_EQ(target.GetData(), 42);
    EXPECT_EQ(target.GetTextClr(), RGB(9, 8, 7));
    // Resolved through the source's default cell, not the unset marker.
    const CGridDefaultCell* def = grid.GetDefaultCell(false, false);
    // With the grid gone the target has no default cell to ask, so the values that still match
    // must be stored in the target itself.
    target.SetGrid(nullptr);
    EXPECT_EQ(target.GetFormat(), def->GetFormat());
    EXPECT_EQ(target.GetMargin(), def->GetMargin());

    log.clear();
    // Copying a cell onto itself must call no setter at all, hence the cleared log.
    target.CopyFrom(target);
    EXPECT_TRUE(log.empty());
}

// The font arrives equal in value but at another address, so each cell owns its record and can
// change or drop it without touching the other.
TEST(GridCell, CopyFromCarriesAnOwnFont)
{
    CGridCell source;
    const LOGFONT lf = CrispLogFont(17);
    source.SetFont(&lf);
    CGridCell target;
    target.CopyFrom(source);
    ASSERT_FALSE(target.IsDefaultFont());
    EXPECT_EQ(*target.GetFont(), lf);
    EXPECT_NE(target.GetFont(), source.GetFont());
}

// ---- measuring

class GridCellExtent : public testing::Test {
protected:
    // The margin is read after the grid has its font, since the default cells measure their margin
    // from it. Cell (1,0) is an ordinary cell; row 0 is the only fixed one.
    void SetUp() override
    {
        grid.OnSetFont(font);
        cell = grid.GetCell(1, 0);
        margin = static_cast<int>(cell->GetMargin());
    }
    CGridCtrl grid{2, 1, 1, 0};
    QFont font = CrispFont(16);
    // Built from font, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    QFontMetrics fm{font};
    CGridCellBase* cell = nullptr;
    int margin = 0;
};

// The margin counts on all four sides. A text 60 wide and 19 high with margin 4 gives 68 by 27.
// Empty text takes the default cell's width and height as they are, with no margin added.
TEST_F(GridCellExtent, SingleLineTextPlusMargins)
{
    const QString text = QStringLiteral("12:34:56");
    const QSize extent = cell->GetTextExtent(text);
    EXPECT_EQ(extent, QSize(fm.horizontalAdvance(text) + 2 * margin, fm.height() + 2 * margin));
    EXPECT_EQ(cell->GetTextExtent(QString()),
              QSize(grid.GetDefaultCell(false, false)->GetWidth(), grid.GetDefaultCell(false, false)->GetHeight()));
}

TEST_F(GridCellExtent, WordBreakMeasuresTheWiderLine)
{
    cell->SetFormat(DT_WORDBREAK);
    const QString wide = QStringLiteral("a much wider line");
    const QSize extent = cell->GetTextExtent(QStringLiteral("short\n") + wide);
    // Two lines, as wide as the wider one (Qt's layout rounds up by a pixel at most).
    EXPECT_NEAR(extent.width(), fm.horizontalAdvance(wide) + 2 * margin, 1);
    // The height may lie between two bare font heights and two line spacings plus two pixels,
    // because the space between lines depends on the font's leading.
    EXPECT_GE(extent.height(), 2 * fm.height() + 2 * margin);
    EXPECT_LE(extent.height(), 2 * fm.lineSpacing() + 2 + 2 * margin);

    // The same text on one line is measured whole.
    cell->SetFormat(DT_WORDBREAK | DT_SINGLELINE);
    // DT_SINGLELINE wins over DT_WORDBREAK, so the height falls back to one line.
    EXPECT_EQ(cell->GetTextExtent(QStringLiteral("short ") + wide).height(), fm.height() + 2 * margin);
}

// lfEscapement counts tenths of a degree, so 900 is a quarter turn. The font height then gives the
// width and the text's length the height, with six margins along the text instead of two: 60 by 19
// with margin 4 becomes 27 by 84.
TEST_F(GridCellExtent, VerticalFontSwapsTheSides)
{
    const QString text = QStringLiteral("upright");
    LOGFONT lf = FromQFont(font);
    lf.lfEscapement = 900;
    cell->SetFont(&lf);
    const QSize extent = cell->GetTextExtent(text);
    EXPECT_EQ(extent.width(), fm.height() + 2 * margin);
    EXPECT_EQ(extent.height(), fm.horizontalAdvance(text) + 6 * margin);
}

TEST_F(GridCellExtent, CellExtentAddsOnePixelAndOneMoreWhenFixed)
{
    const QString text = QStringLiteral("cell");
    cell->SetText(text);
    EXPECT_EQ(cell->GetCellExtent(), cell->GetTextExtent(text) + QSize(1, 1));
    CGridCellBase* heading = grid.GetCell(0, 0);
    heading->SetText(text);
    // Compared with the heading's own text extent, not the ordinary cell's, since the two kinds
    // have different default cells and may differ in margin.
    EXPECT_EQ(heading->GetCellExtent(), heading->GetTextExtent(text) + QSize(2, 2));
}

// ---- editing

TEST(GridCellEdit, EditorStyleFollowsTheAlignment)
{
    struct Case {
        uint32_t format;
        uint32_t style;
    };
    // Right wins when both right and centre are set, and a format with no horizontal flag gives a
    // left-aligned editor.
    const Case cases[] = {
        {DT_RIGHT, ES_RIGHT}, {DT_CENTER, ES_CENTER}, {DT_RIGHT | DT_CENTER, ES_RIGHT}, {DT_VCENTER, ES_LEFT}};
    CGridCtrl grid(1, 1);
    QLineEdit* editor = nullptr;
    // Matches none of the expected styles, so a factory that was never called fails the first
    // case.
    uint32_t seenStyle = 99;
    // The factory is set for the class, not for one cell. This one holds references to locals of
    // the test, so it has to be taken out again before they go out of scope.
    CGridCell::SetInPlaceEditFactory(
        [&](CGridCtrl* parent, WinRect, uint32_t style, uint32_t, int, int, const QString& text, uint32_t) {
            seenStyle = style;
            editor = new QLineEdit(text, parent);
            return editor;
        });
    for (const Case& c : cases) {
        CGridCellBase& cell = *grid.GetCell(0, 0);
        cell.SetFormat(c.format);
        cell.SetText(QStringLiteral("old"));
        EXPECT_TRUE(cell.Edit(0, 0, {0, 0, 50, 20}, {}, 8, 0));
        EXPECT_EQ(seenStyle, c.style) << "format " << c.format;
        EXPECT_TRUE(cell.IsEditing());
        EXPECT_EQ(cell.GetEditWnd(), editor);
        // A second call feeds the open editor instead of making another.
        QLineEdit* first = editor;
        editor->setFocus();
        // The last argument is a typed character. The first call passed 0 and left the text at
        // "old"; this one passes x, which the open editor appends.
        EXPECT_TRUE(cell.Edit(0, 0, {0, 0, 50, 20}, {}, 8, u'x'));
        EXPECT_EQ(editor, first);
        EXPECT_EQ(first->text(), QStringLiteral("oldx"));
        cell.OnEndEdit();
        EXPECT_FALSE(cell.IsEditing());
        EXPECT_EQ(cell.GetEditWnd(), nullptr);
        // OnEndEdit only makes the cell forget the widget. Without this the editor would stay a
        // child of the grid through the remaining cases.
        delete first;
    }
    CGridCell::SetInPlaceEditFactory(nullptr);
}

TEST(GridCellEdit, ForgetsAnEditorThatDeletedItself)
{
    CGridCtrl grid(1, 1);
    QLineEdit* editor = nullptr;
    CGridCell::SetInPlaceEditFactory([&](CGridCtrl* parent, WinRect, uint32_t, uint32_t, int, int, const QString&,
                                         uint32_t) { return editor = new QLineEdit(parent); });
    CGridCellBase& cell = *grid.GetCell(0, 0);
    cell.Edit(0, 0, {0, 0, 10, 10}, {}, 8, 0);
    // Deleted behind the cell's back, without OnEndEdit. The cell must notice this by itself, or
    // the next Edit would send its character to a dead widget.
    delete editor;
    EXPECT_EQ(cell.GetEditWnd(), nullptr);
    EXPECT_TRUE(cell.Edit(0, 0, {0, 0, 10, 10}, {}, 8, u'y'));  // no editor left to feed
    CGridCell::SetInPlaceEditFactory(nullptr);
}

}  // namespace
