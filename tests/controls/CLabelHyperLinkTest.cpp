// The link static stays hidden: showing its window does not show it.
#include "controls/CLabelHyperLink.h"
#include "controls/base/SysColors.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace controls;

// Checks the label's resting state: as a child it stays invisible, linkless and unhovered after
// its parent is shown, and its colours hold whatever the system table contained when it was built.
TEST(LabelHyperLink, StaysHiddenWhenItsWindowShows)
{
    QWidget window;
    window.resize(200, 100);
    auto* link = new CLabelHyperLink(&window);
    link->setGeometry(10, 10, 100, 20);
    ASSERT_TRUE(test::ShowAndWait(window));
    EXPECT_FALSE(link->isVisible());
    EXPECT_TRUE(link->GetLink().isEmpty());
    EXPECT_FALSE(link->IsHover());
    EXPECT_FALSE(link->IsHoverEnabled());
}

TEST(LabelHyperLink, ColoursComeFromTheSystemTableAtConstruction)
{
    SetSysColor(COLOR_BTNFACE, RGB(1, 2, 3));
    CLabelHyperLink link;
    ResetSysColors();
    // The table was reset before this check, so RGB(1, 2, 3) can only be the value the constructor
    // read.
    EXPECT_EQ(link.BackgroundColor(), RGB(1, 2, 3));
    EXPECT_EQ(link.TextColor(), 0x000000u);
    EXPECT_EQ(FromQColor(link.palette().color(QPalette::Window)), RGB(1, 2, 3));
}
