// The title tip: shown only for cut-off text, hidden when the mouse leaves
// the hover area, and never in the way of the grid's input.
#include "GridTestSupport.h"

#include "controls/grid/CTitleTip.h"
#include "support/WidgetTestSupport.h"

#include <QApplication>
#include <QFontMetrics>

using namespace controls;
using namespace controls::test;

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

TEST_F(GridTitleTip, HoverAreaStaysInTheGridsCoordinates)
{
    const WinRect hover{0, 10, 100, 30};
    tip.Show({10, 10, 20, 30}, QStringLiteral("a long cell text"), 0, &hover);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_TRUE(tip.OnParentMouseMove({100, 30})); // the hover area reaches one pixel further
    EXPECT_TRUE(tip.OnParentMouseMove({0, 10}));
    EXPECT_FALSE(tip.OnParentMouseMove({101, 20}));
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

} // namespace
