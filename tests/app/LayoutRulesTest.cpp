// Screen rules, the display-size switch, full screen and the dock decisions.
#include "LayoutTestSupport.h"

#include "app/layout/ScreenRules.h"

#include <gtest/gtest.h>

using namespace app;
using namespace app::test;

namespace {

// Checks the layout's pure decision functions with plain values and no window: screen rules, the
// next display size, the full-screen rectangle and docking. Most of it is tables of input and
// expected answer. The dock part also feeds each decision into the next one, because the dock
// state, the floating flag and the frame carry over between relayouts.
TEST(LayoutScreenRule, SmallScreenFlagAndBodyHeight)
{
    struct Case {
        QSize screen;
        bool small;
        int height;
    };
    // The rows sit on both sides of each limit. Height 768 gives 736 and heights from 600 to 767
    // give 568, while 599 and 769 both give 752. The small flag needs exactly 1024x768: 1280x768
    // gets the same body height without it.
    const Case cases[] = {
        {{1024, 768}, true, 736},   {{1280, 700}, false, 568},  {{1280, 768}, false, 736},
        {{1920, 1080}, false, 752}, {{1280, 1024}, false, 752}, {{800, 600}, false, 568},
        {{800, 599}, false, 752},   {{1366, 767}, false, 568},  {{1024, 769}, false, 752},
    };
    for (const Case& c : cases) {
        const ScreenRule r = ScreenRuleFor(c.screen);
        EXPECT_EQ(r.smallScreen, c.small) << c.screen.width() << "x" << c.screen.height();
        EXPECT_EQ(r.bodyHeight, c.height) << c.screen.width() << "x" << c.screen.height();
    }
}

TEST(LayoutScreenRule, LargeScreenIsWiderThan1024AndAtLeast768High)
{
    EXPECT_TRUE(IsLargeScreen({1280, 1024}));
    EXPECT_TRUE(IsLargeScreen({1025, 768}));
    EXPECT_FALSE(IsLargeScreen({1024, 768}));
    EXPECT_FALSE(IsLargeScreen({1920, 767}));
}

TEST(LayoutDisplaySwitch, AlternatesBetweenFiveAndFourWithTheTooltipOfTheNextPress)
{
    // A smaller index means a larger window, so going from 5 to 4 enlarges it. The returned
    // tooltip belongs to the size being entered: at 4 it offers the small size, which the next
    // press brings back.
    EXPECT_EQ(NextDisplaySize(5).index, 4);
    EXPECT_EQ(NextDisplaySize(5).tooltip, kTipSmallSize);
    EXPECT_EQ(NextDisplaySize(4).index, 5);
    EXPECT_EQ(NextDisplaySize(4).tooltip, kTipLargeSize);
    // From the sizes outside the 5 and 4 pair, the switch goes to 5.
    for (int index : {0, 1, 2, 3})
        EXPECT_EQ(NextDisplaySize(index).index, 5) << index;
    EXPECT_EQ(DisplaySizeTip(5), kTipLargeSize);
    EXPECT_EQ(DisplaySizeTip(4), kTipSmallSize);
}

TEST(LayoutDisplaySwitch, TheLargerSizeFitsA1280ScreenButNot1024)
{
    const LayoutResult four = Layout(Inputs(4));
    const QSize body(four.body.Width(), four.body.Height());
    EXPECT_TRUE(FitsScreen(body, Screen(1280, 1024)));
    EXPECT_FALSE(FitsScreen(body, Screen(1024, 768)));
    const LayoutResult five = Layout(Inputs(5));
    EXPECT_TRUE(FitsScreen({five.body.Width(), five.body.Height()}, Screen(1024, 768)));
}

TEST(LayoutFullScreen, CoversTheScreenTheWindowIsOn)
{
    const std::vector<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    // In the straddling case the centre is at x = 1967, just past the first screen's 1920 columns,
    // so the second screen wins although the window starts on the first.
    EXPECT_EQ(FullScreenRect(screens, QRect(100, 100, 936, 505)), screens[0]);
    EXPECT_EQ(FullScreenRect(screens, QRect(2000, 100, 936, 505)), screens[1]);
    // Straddling: the centre decides.
    EXPECT_EQ(FullScreenRect(screens, QRect(1500, 100, 936, 505)), screens[1]);
    // Centre below the second screen, most of the window on it.
    EXPECT_EQ(FullScreenRect(screens, QRect(2000, 900, 400, 300)), screens[1]);
    // A window that touches no screen gets the first one, and with no screens at all its own
    // rectangle comes back unchanged.
    EXPECT_EQ(FullScreenRect(screens, QRect(-5000, -5000, 10, 10)), screens[0]);
    EXPECT_EQ(FullScreenRect({}, QRect(1, 2, 3, 4)), QRect(1, 2, 3, 4));
}

// ---- dock decisions of a full relayout ----

struct DockCase {
    const char* name;
    int index;
    // The flag records the user's wish to float; framed says whether the window floats at present.
    // They differ when the layout itself floated the window.
    bool exists, enabled, flag, framed;
    DockState state;
    DockAction action;
    DockState newState;
    bool newFlag;
};

class LayoutDock : public testing::TestWithParam<DockCase> {};

TEST_P(LayoutDock, Decides)
{
    const DockCase& c = GetParam();
    // The values are given by position, so their order must match the members of SideWindow.
    SideWindow w{c.exists, c.enabled, c.flag, c.framed, {}};
    const DockDecision d = DecideDock(c.index, w, c.state);
    EXPECT_EQ(d.action, c.action);
    EXPECT_EQ(d.state, c.newState);
    EXPECT_EQ(d.floatingFlag, c.newFlag);
}

using A = DockAction;
using S = DockState;
// The floating flag separates the two reasons for floating. At index 0 a docked window is undocked
// with the flag still false, so at index 4 the Floating state leads to Dock. With the flag set,
// the same move leaves the window alone.
INSTANTIATE_TEST_SUITE_P(
    Table, LayoutDock,
    testing::Values(
        DockCase{"DisabledForgetsItsState", 5, true, false, false, false, S::Docked, A::Keep, S::None, false},
        DockCase{"NoWindowNothing", 5, false, true, false, false, S::None, A::Keep, S::None, false},
        DockCase{"FirstLayoutDocksAChild", 5, true, true, false, false, S::None, A::Keep, S::Docked, false},
        DockCase{"BackFromLargestDocks", 4, true, true, false, true, S::Floating, A::Dock, S::Docked, false},
        DockCase{"AlreadyDockedStays", 5, true, true, false, false, S::Docked, A::Keep, S::Docked, false},
        DockCase{"UserFloatedDockedWindowFloats", 5, true, true, true, false, S::Docked, A::Undock, S::Floating, true},
        DockCase{"UserFloatedFloatingIsLeftAlone", 4, true, true, true, true, S::Docked, A::Keep, S::Docked, true},
        DockCase{"LargestFloatsKeepingTheWish", 0, true, true, false, false, S::Docked, A::Undock, S::Floating, false},
        DockCase{"LargestAlreadyFloated", 0, true, true, false, true, S::Floating, A::Keep, S::Floating, false},
        DockCase{"LargestUserFloated", 0, true, true, true, true, S::Docked, A::Keep, S::Docked, true}),
    [](const testing::TestParamInfo<DockCase>& info) { return info.param.name; });

TEST(LayoutDockToggle, FloatsADockedWindowAndDocksAFloatingOne)
{
    // The result is the new floating flag, and an empty optional means the toggle is refused.
    EXPECT_EQ(DockToggle(5, DockedWindow()), std::optional<bool>(true));
    EXPECT_EQ(DockToggle(4, FloatingWindow({})), std::optional<bool>(false));
    EXPECT_EQ(DockToggle(0, DockedWindow()), std::nullopt) << "nothing at the largest size";
    EXPECT_EQ(DockToggle(5, SideWindow{}), std::nullopt) << "nothing without a window";
}

TEST(LayoutDock, SwitchingSizesNeverDocksAUserFloatedWindowAndRedocksALayoutFloatedOne)
{
    for (bool userFloated : {false, true}) {
        SideWindow w = userFloated ? FloatingWindow({}) : DockedWindow();
        DockState state = DockState::None;
        // The sequence enters index 0 from both 4 and 5 and leaves it to both, so redocking is
        // tried at each smaller size.
        for (int index : {5, 4, 0, 4, 5, 0, 5}) {
            const DockDecision d = DecideDock(index, w, state);
            state = d.state;
            w.floatingFlag = d.floatingFlag;
            // The test plays the part of the relayout here: Undock adds the frame, Dock removes
            // it, and Keep must leave it as it was for the next round.
            if (d.action != DockAction::Keep)
                w.framed = d.action == DockAction::Undock;
            EXPECT_EQ(w.framed, userFloated || index == 0) << index << " user " << userFloated;
            EXPECT_EQ(w.floatingFlag, userFloated);
        }
    }
}

}  // namespace
