// The main window's button states as a table, and their application to widgets.
#include "app/layout/ControlIds.h"
#include "app/layout/UiState.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace app;

namespace {

using Ids = std::vector<int>;

// Makes the comparison independent of order. Duplicates stay, so a control listed twice still
// fails against one listed once.
Ids Sorted(Ids v)
{
    std::ranges::sort(v);
    return v;
}

const Ids kPlayback{kIdPlay, kIdStop, kIdSnapshot, kIdSave, kIdSlow, kIdFast};
// State 6 switches these without kIdRepair, which is why its rows spell the ids out instead of
// using kTools.
const Ids kTools{kIdDelete, kIdRepair, kIdUnlock, kIdKml, kIdRotate, kIdRepeat};
const Ids kFace{kIdOpen, kIdStop, kIdPlay, kIdFast, kIdSlow, kIdSnapshot, kIdSave, kIdToolbox};
// Shown and hidden along with kFace only on the small screen; states 8 and 9 disable and enable
// them at the large size.
const Ids kChannels{kIdChannel1, kIdChannel2, kIdChannelBoth};

// Takes a by value, so the shared constants are never changed.
Ids Plus(Ids a, const Ids& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One call of UiStateChanges and the four lists it must return. In the table only state 6 is tried
// with two values, and only states 4 and 5 with two screens.
struct StateCase {
    int state;
    int value;
    QSize screen;
    Ids enable, disable, show, hide;
};

class UiStateTable : public testing::TestWithParam<StateCase> {};

// All four lists are compared in full, so an empty list in a row is a claim too: one extra control
// there fails the test.
TEST_P(UiStateTable, ChangesExactlyTheseControls)
{
    const StateCase& c = GetParam();
    const UiStateChange change = UiStateChanges(c.state, c.value, c.screen);
    EXPECT_EQ(Sorted(change.enable), Sorted(c.enable));
    EXPECT_EQ(Sorted(change.disable), Sorted(c.disable));
    EXPECT_EQ(Sorted(change.show), Sorted(c.show));
    EXPECT_EQ(Sorted(change.hide), Sorted(c.hide));
}

const QSize kLarge(1920, 1080), kSmall(1024, 768);

// States 1, 11 and -1 expect no change at all, which covers numbers outside the known range. State
// 7 leaves only kIdStop enabled among the controls it names, and state 10 brings back part of
// them.
INSTANTIATE_TEST_SUITE_P(
    AllStates, UiStateTable,
    testing::Values(
        StateCase{0, 0, kLarge, {kIdOpen}, Plus(kPlayback, kTools), {}, {}}, StateCase{1, 0, kLarge, {}, {}, {}, {}},
        StateCase{2, 0, kLarge, {}, Plus(kPlayback, kTools), {}, {}},
        StateCase{3, 0, kLarge, Plus(kPlayback, kTools), {}, {}, {}}, StateCase{4, 0, kLarge, {}, {}, kFace, {}},
        StateCase{4, 0, kSmall, {}, {}, Plus(kFace, kChannels), {}}, StateCase{5, 0, kLarge, {}, {}, {}, kFace},
        StateCase{5, 0, kSmall, {}, {}, {}, Plus(kFace, kChannels)},
        StateCase{6, 1, kLarge, Plus(kPlayback, {kIdDelete, kIdUnlock, kIdKml, kIdRotate, kIdRepeat}), {}, {}, {}},
        StateCase{6, 0, kLarge, {}, Plus(kPlayback, {kIdDelete, kIdUnlock, kIdKml, kIdRotate, kIdRepeat}), {}, {}},
        StateCase{7,
                  0,
                  kLarge,
                  {kIdStop},
                  Plus(Ids{kIdOpen, kIdPlay, kIdSnapshot, kIdSave, kIdSlow, kIdFast, kIdToolbox, kIdGroupList, kIdGrid},
                       kTools),
                  {},
                  {}},
        StateCase{8, 0, kLarge, {}, kChannels, {}, {}}, StateCase{9, 0, kLarge, kChannels, {}, {}, {}},
        StateCase{10,
                  0,
                  kLarge,
                  {kIdOpen, kIdPlay, kIdStop, kIdSnapshot, kIdFast, kIdSlow, kIdKml, kIdRotate, kIdRepeat},
                  {},
                  {},
                  {}},
        StateCase{11, 1, kLarge, {}, {}, {}, {}}, StateCase{-1, 1, kLarge, {}, {}, {}, {}}),
    [](const testing::TestParamInfo<StateCase>& info) {
        // Test names may not hold a minus sign, so state -1 becomes "Minus1_value1". Value and
        // screen are part of the name because states 4, 5 and 6 appear twice and names must be
        // unique, as in "4_value0" and "4_value0_small".
        const StateCase& c = info.param;
        return (c.state < 0 ? "Minus" + std::to_string(-c.state) : std::to_string(c.state)) + "_value" +
               std::to_string(c.value) + (c.screen == kSmall ? "_small" : "");
    });

TEST(UiStateApply, EnablesShowsAndSkipsMissingControls)
{
    QWidget dialog;
    std::map<int, QWidget*> controls;
    // The dialog owns these widgets and deletes them; the map only points to them.
    for (int id : {kIdOpen, kIdPlay, kIdStop, kIdGrid})
        controls[id] = new QWidget(&dialog);
    // Two ways to be missing: kIdSave is present but null, while ids such as kIdSnapshot have no
    // entry. State 7 names both, so ApplyUiState must skip either.
    controls[kIdSave] = nullptr;
    ApplyUiState(UiStateChanges(7, 0, {1920, 1080}), controls);
    EXPECT_TRUE(controls[kIdStop]->isEnabled());
    EXPECT_FALSE(controls[kIdOpen]->isEnabled());
    EXPECT_FALSE(controls[kIdGrid]->isEnabled());
    // Runs on the widgets as state 7 left them, so the grid, which state 10 does not name, must
    // still be disabled.
    ApplyUiState(UiStateChanges(10, 0, {1920, 1080}), controls);
    EXPECT_TRUE(controls[kIdOpen]->isEnabled());
    EXPECT_TRUE(controls[kIdPlay]->isEnabled());
    EXPECT_FALSE(controls[kIdGrid]->isEnabled()) << "state 10 leaves the grid as it was";
    // A child counts as visible only while its parent is shown. Without this the check after state
    // 5 would pass whatever happened, and the one after state 4 would fail.
    dialog.show();
    ApplyUiState(UiStateChanges(5, 0, {1920, 1080}), controls);
    EXPECT_FALSE(controls[kIdPlay]->isVisible());
    ApplyUiState(UiStateChanges(4, 0, {1920, 1080}), controls);
    EXPECT_TRUE(controls[kIdPlay]->isVisible());
}

}  // namespace
