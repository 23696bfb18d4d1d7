// The title tip: shown only for cut-off text, exactly over its cell, hidden
// by the user's next move elsewhere, click or key, and never in the way of
// the grid's input.
#include "GridInputFixture.h"

#include "controls/grid/CTitleTip.h"
#include "support/WidgetTestSupport.h"

#include <QApplication>
#include <QFontMetrics>

#include <functional>
#include <ostream>
#include <string>

using namespace controls;
using namespace controls::test;

static void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.width() << " x " << r.height() << " at " << r.x() << ", " << r.y();
}

namespace {

class GridTitleTip : public testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(300, 100);
        parent.setFont(CrispFont(12));
        parent.setFocusPolicy(Qt::StrongFocus);
        ASSERT_TRUE(ShowAndWait(parent));
        parent.setFocus();
        tip.Create(&parent);
    }
    int TextWidth(const QString& s) const { return QFontMetrics(parent.font()).horizontalAdvance(s); }

    QWidget parent;
    CTitleTip tip{&parent};
};

TEST_F(GridTitleTip, FittingTextShowsNoTip)
{
    tip.Show({10, 10, 200, 30}, QStringLiteral("short"), 2);
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(GridTitleTip, CutOffTextShowsWithASpaceEachSide)
{
    const QString text = QStringLiteral("2026-12-21 19:53:00 front camera");
    tip.Show({10, 10, 60, 30}, text, 2);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.ShownText(), QStringLiteral(" ") + text + QStringLiteral(" "));
    const QPoint origin = parent.mapToGlobal(QPoint(12, 10));
    EXPECT_EQ(tip.geometry(), QRect(origin, QSize(TextWidth(tip.ShownText()) + 2, 20)));
    // A second Show while it stands changes nothing.
    tip.Show({0, 0, 5, 5}, QStringLiteral("other"), 0);
    EXPECT_EQ(tip.ShownText(), QStringLiteral(" ") + text + QStringLiteral(" "));
}

TEST_F(GridTitleTip, TheMouseMayRoamTheHoverAreaInTheParentsCoordinates)
{
    const WinRect hover{0, 10, 100, 30};
    QTest::mouseMove(&parent, {150, 80});
    tip.Show({10, 10, 20, 30}, QStringLiteral("a long cell text"), 0, &hover);
    ASSERT_TRUE(tip.isVisible());
    QTest::mouseMove(&parent, {100, 30});  // the hover area reaches one pixel further
    EXPECT_TRUE(tip.isVisible());
    QTest::mouseMove(&parent, {0, 10});
    EXPECT_TRUE(tip.isVisible());
    QTest::mouseMove(&parent, {101, 20});
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(GridTitleTip, NeverTakesInputOrFocus)
{
    tip.Show({10, 10, 20, 30}, QStringLiteral("a long cell text"), 0);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_TRUE(tip.windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(tip.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(parent.hasFocus());
}

TEST_F(GridTitleTip, NothingWithoutFocusOrWithAnEmptyTitle)
{
    tip.Show({10, 10, 10, 30}, QStringLiteral("a long cell text"), 0);
    EXPECT_FALSE(tip.isVisible());
    parent.clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    tip.Show({10, 10, 20, 30}, QStringLiteral("a long cell text"), 0);
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(GridTitleTip, HidesWhenTheProgramLosesTheFocus)
{
    tip.Show({10, 10, 20, 30}, QStringLiteral("a long cell text"), 0);
    ASSERT_TRUE(tip.isVisible());
    parent.clearFocus();
    EXPECT_FALSE(tip.isVisible());
}

}  // namespace

// ---- in the timeline, driven by the mouse and the keys alone
namespace {

class GridTimelineTip : public GridInput {
protected:
    static constexpr const char* kLong = "2026-12-21 19:53:00 front camera.avi";
    static constexpr const char* kOther = "2026-12-21 19:54:00 rear camera.avi";

    void SetUp() override
    {
        GridInput::SetUp();
        grid.SetItemText(2, 1, QString::fromLatin1(kLong));
        grid.SetItemText(3, 1, QString::fromLatin1(kOther));
        grid.SetItemText(4, 1, QStringLiteral("19:55"));
        grid.activateWindow();
        grid.setFocus();
        HoverOutside();  // each test's first move is a fresh one
    }
    const CTitleTip& Tip() const { return *grid.GetTitleTip(); }
    // Where the tip must stand over the cell: its top left corner on the
    // cell's, as wide as the text with its spaces, as high as the cell's rectangle.
    QRect TipOver(int row, int col, const QString& text)
    {
        WinRect rect;
        EXPECT_TRUE(grid.GetCellRect(row, col, &rect));
        const QFont font = ToQFont(*grid.GetCell(row, col)->GetFont());
        const int w = QFontMetrics(font).horizontalAdvance(QStringLiteral(" %1 ").arg(text));
        return {grid.viewport()->mapToGlobal(QPoint(rect.left, rect.top)), QSize(w, rect.Height())};
    }
};

TEST_F(GridTimelineTip, HoveringACutOffCellShowsItsTextExactlyOverTheCell)
{
    Hover(At(2, 1));
    ASSERT_TRUE(Tip().isVisible());
    EXPECT_EQ(Tip().ShownText().toStdString(), std::string(" ") + kLong + " ");
    EXPECT_EQ(Tip().geometry(), TipOver(2, 1, QString::fromLatin1(kLong)));
    // Moving within the cell keeps it where it is.
    Hover(At(2, 1) + QPoint(kColW / 2 - 2, kRowH / 2 - 2));
    EXPECT_TRUE(Tip().isVisible());
    EXPECT_EQ(Tip().geometry(), TipOver(2, 1, QString::fromLatin1(kLong)));
}

TEST_F(GridTimelineTip, MovingToAnotherCutOffCellShowsThatCellsText)
{
    Hover(At(2, 1));
    ASSERT_TRUE(Tip().isVisible());
    Hover(At(3, 1));
    ASSERT_TRUE(Tip().isVisible());
    EXPECT_EQ(Tip().ShownText().toStdString(), std::string(" ") + kOther + " ");
    EXPECT_EQ(Tip().geometry(), TipOver(3, 1, QString::fromLatin1(kOther)));
}

TEST_F(GridTimelineTip, GoesAtAMoveToAFittingCellAClickAKeyOrALeave)
{
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a move onto a cell whose text fits", [&] { Hover(At(4, 1)); }},
        {"a move onto an empty cell", [&] { Hover(At(2, 2)); }},
        {"a left click on the cell", [&] { QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, At(2, 1)); }},
        {"a right click on the cell", [&] { QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, At(2, 1)); }},
        {"a key", [&] { Key(Qt::Key_Down); }},
        {"a modifier key alone", [&] { Key(Qt::Key_Shift); }},
        {"a move onto the scroll bar",
         [&] {
             Hover({ClientW() + 5, 3 * kRowH});
         }},
        {"leaving the grid's window", [&] { HoverOutside(); }},
    };
    for (const Case& c : cases) {
        Hover(At(4, 2));  // from a fresh cell each time
        Hover(At(2, 1));
        ASSERT_TRUE(Tip().isVisible()) << "before " << c.what;
        c.act();
        ProcessPosted();
        EXPECT_FALSE(Tip().isVisible()) << c.what;
        grid.setFocus();  // a click may have moved it within the window
    }
}

}  // namespace
