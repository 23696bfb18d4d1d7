// The main window's layout rules as tables: every display size, the side
// windows docked and floating, the small screen, the screen clamp and the
// button rows.
#include "LayoutTestSupport.h"

#include "app/layout/LayoutItems.h"

#include <gtest/gtest.h>

using namespace app;
using namespace app::test;
using controls::WinRect;

namespace {

// Takes the four edges, not a size; WinRect::FromXywh is used where width and height are meant.
WinRect R(int l, int t, int r, int b) { return {l, t, r, b}; }

// ---- display sizes, the group list shown, no side windows ----

struct SizeCase {
    int index;
    WinRect view;
    // Only the size is tabled, because the body's corner is the same 100, 100 for every row.
    QSize body;
    WinRect list;
    bool listShown;
    WinRect grid;
    bool gridShown;
    WinRect slider;
    WinRect progress;
};

class LayoutDisplaySize : public testing::TestWithParam<SizeCase> {};

// The inputs differ only in the size index, so each row is the plain arrangement that the side
// window tests below compare against.
TEST_P(LayoutDisplaySize, PlacesViewBodyListGridSliderProgress)
{
    const SizeCase& c = GetParam();
    const LayoutResult r = Layout(Inputs(c.index));
    EXPECT_EQ(r.view, c.view);
    EXPECT_EQ(r.body.Width(), c.body.width());
    EXPECT_EQ(r.body.Height(), c.body.height());
    EXPECT_EQ(r.body.left, 100);
    EXPECT_EQ(r.body.top, 100);
    EXPECT_EQ(r.listShown, c.listShown);
    // A hidden list or grid has an empty rectangle in the table; its real one is not part of the
    // rule and is not compared.
    if (c.listShown) {
        EXPECT_EQ(r.list, c.list);
    }
    EXPECT_EQ(r.gridShown, c.gridShown);
    if (c.gridShown) {
        EXPECT_EQ(r.grid, c.grid);
    }
    EXPECT_EQ(r.slider, c.slider);
    EXPECT_EQ(r.progress, c.progress);
    EXPECT_FALSE(r.map);
    EXPECT_FALSE(r.gsensor);
}

// Except for index 0, the parts stack from the view down. At index 5 the view ends at 278, the
// slider takes 11 rows to 289, the list 160 to 449, and the body ends 56 lower at 505. The grid is
// 280 wide and runs from the view's top to the list's bottom. The progress bar covers the view's
// last 20 rows, 258 to 278. Index 0 has the view over the full width, without list or grid.
INSTANTIATE_TEST_SUITE_P(
    AllSizes, LayoutDisplaySize,
    testing::Values(
        SizeCase{0, R(0, 36, 1280, 756), {1280, 815}, {}, false, {}, false, R(0, 756, 1280, 767), R(0, 736, 1278, 756)},
        SizeCase{1,
                 R(8, 38, 856, 518),
                 {1148, 745},
                 R(8, 529, 856, 689),
                 true,
                 R(856, 38, 1136, 689),
                 true,
                 R(8, 518, 856, 529),
                 R(8, 498, 856, 518)},
        SizeCase{2,
                 R(8, 38, 648, 398),
                 {936, 625},
                 R(8, 409, 648, 569),
                 true,
                 R(648, 38, 928, 569),
                 true,
                 R(8, 398, 648, 409),
                 R(8, 378, 648, 398)},
        SizeCase{3,
                 R(8, 38, 1288, 518),
                 {1576, 745},
                 R(8, 529, 1288, 689),
                 true,
                 R(1288, 38, 1568, 689),
                 true,
                 R(8, 518, 1288, 529),
                 R(8, 498, 1288, 518)},
        SizeCase{4,
                 R(8, 38, 856, 358),
                 {1144, 585},
                 R(8, 369, 856, 529),
                 true,
                 R(856, 38, 1136, 529),
                 true,
                 R(8, 358, 856, 369),
                 R(8, 338, 856, 358)},
        SizeCase{5,
                 R(8, 38, 648, 278),
                 {936, 505},
                 R(8, 289, 648, 449),
                 true,
                 R(648, 38, 928, 449),
                 true,
                 R(8, 278, 648, 289),
                 R(8, 258, 648, 278)}),
    [](const testing::TestParamInfo<SizeCase>& info) { return "Index" + std::to_string(info.param.index); });

TEST(LayoutSlider, ChannelBitmapsFollowTheViewWidth)
{
    // View widths of 1280, 848 and 640 take channel bitmaps 343, 342 and 341, and the active one
    // is 3 higher. Indexes 3 to 5 repeat the widths of 0 to 2 with lower views, so the pairs
    // repeat as well.
    const std::pair<unsigned, unsigned> expected[] = {{343, 346}, {342, 345}, {341, 344},
                                                      {343, 346}, {342, 345}, {341, 344}};
    for (int index = 0; index < 6; ++index) {
        const LayoutResult r = Layout(Inputs(index));
        EXPECT_EQ(r.sliderChannel, expected[index].first) << index;
        EXPECT_EQ(r.sliderActive, expected[index].second) << index;
    }
}

TEST(LayoutList, ColumnsShareTheWidthBeyond382)
{
    using W = std::array<int, kListColumns>;
    // Each column gets a fifth of the difference to 382 on top of its base width: (520 - 382) / 5
    // is 27 after truncation, so 60 becomes 87 and 130 becomes 157.
    EXPECT_EQ(CiFileList::ColumnWidths(520), (W{87, 77, 157, 97, 97}));
    EXPECT_EQ(CiFileList::ColumnWidths(382), (W{60, 50, 130, 70, 70}));
    // Narrower than 382: every column loses the fifth, truncated toward zero.
    EXPECT_EQ(CiFileList::ColumnWidths(300), (W{44, 34, 114, 54, 54}));
    // The list is 640 wide here, so each column gains 258 / 5 = 51 and the first becomes 111.
    EXPECT_EQ(Layout(Inputs(5)).listColumns, (W{111, 101, 181, 121, 121}));
}

// ---- the group list not taking part ----

TEST(LayoutWithoutList, ViewMovesUpLeftAndTheGridTakesTheBodyHeight)
{
    struct Case {
        int index;
        bool gsensorDocked;
        WinRect view;
        QSize body;
        WinRect grid;
    };
    // Without the list the view starts at 1, 36 instead of 8, 38, and the grid is 292 wide instead
    // of 280. With no side window the grid ends 48 above the body's bottom, as in 575 - 48 = 527.
    // A docked G-sensor window makes the body 54 taller, 629 instead of 575.
    const Case cases[] = {
        {1, false, R(1, 36, 849, 516), {1144, 575}, R(849, 36, 1141, 527)},
        {1, true, R(1, 36, 849, 516), {1144, 629}, R(849, 36, 1141, 635)},
        {2, false, R(1, 36, 641, 396), {936, 455}, R(641, 36, 933, 407)},
        {5, false, R(1, 36, 641, 276), {948, 503}, R(641, 36, 933, 455)},
    };
    for (const Case& c : cases) {
        LayoutInputs in = Inputs(c.index);
        in.listEnabled = false;
        if (c.gsensorDocked)
            in.gsensor = DockedWindow();
        const LayoutResult r = Layout(in);
        EXPECT_EQ(r.view, c.view) << c.index;
        EXPECT_EQ(r.body.Width(), c.body.width()) << c.index;
        EXPECT_EQ(r.body.Height(), c.body.height()) << c.index;
        EXPECT_EQ(r.grid, c.grid) << c.index;
        EXPECT_FALSE(r.listShown);
    }
}

TEST(LayoutWithoutList, DockedMapFillsTheRoomRightOfTheView)
{
    LayoutInputs in = Inputs(2);
    in.listEnabled = false;
    in.map = DockedWindow();
    const LayoutResult r = Layout(in);
    // The side windows' rectangles are optional. The fatal check ends the test before an empty one
    // is dereferenced.
    ASSERT_TRUE(r.map);
    EXPECT_EQ(*r.map, R(641, 36, 934, 329));  // 936 - 641 - 2 square
}

// ---- the G-sensor window ----

TEST(LayoutGSensor, DockedBelowTheViewPushesSliderAndShrinksList)
{
    struct Case {
        int index;
        WinRect g, slider, list, grid;
    };
    // The docked strip is 54 high, starts at the view's bottom and is inset by 1 on the left and 2
    // on the right: at index 5 it spans 9 to 646 under a view from 8 to 648. The slider moves down
    // by 54, from 278 to 332. The list gives up the same 54, starting at 343 but still ending at
    // 449. The grid does not change.
    const Case cases[] = {
        {5, R(9, 278, 646, 332), R(8, 332, 648, 343), R(8, 343, 648, 449), R(648, 38, 928, 449)},
        {4, R(9, 358, 854, 412), R(8, 412, 856, 423), R(8, 423, 856, 529), R(856, 38, 1136, 529)},
        {3, R(9, 518, 1286, 572), R(8, 572, 856, 583), R(8, 583, 1288, 689), R(1288, 38, 1568, 689)},
    };
    for (const Case& c : cases) {
        LayoutInputs in = Inputs(c.index);
        in.gsensor = DockedWindow();
        const LayoutResult r = Layout(in);
        ASSERT_TRUE(r.gsensor);
        EXPECT_EQ(*r.gsensor, c.g) << c.index;
        EXPECT_EQ(r.slider, c.slider) << c.index;
        EXPECT_EQ(r.list, c.list) << c.index;
        EXPECT_EQ(r.grid, c.grid) << c.index;
        EXPECT_EQ(r.body.Height(), Layout(Inputs(c.index)).body.Height()) << "the body keeps its height";
    }
}

TEST(LayoutGSensor, FloatingKeepsItsPlaceAndLeavesTheLayoutAlone)
{
    LayoutInputs in = Inputs(5);
    in.gsensor = FloatingWindow(WinRect::FromXywh(300, 700, 500, 80));
    const LayoutResult r = Layout(in);
    ASSERT_TRUE(r.gsensor);
    // The corner is the user's, but the size is not: 500 x 80 becomes 637 x 54, the same size as
    // when docked at this index.
    EXPECT_EQ(*r.gsensor, WinRect::FromXywh(300, 700, 637, 54));
    const LayoutResult plain = Layout(Inputs(5));
    EXPECT_EQ(r.list, plain.list);
    EXPECT_EQ(r.grid, plain.grid);
    // Only the slider's top is compared, since a docked window would have pushed it down; its
    // width is not part of this check.
    EXPECT_EQ(r.slider.top, plain.slider.top);
}

TEST(LayoutGSensor, EnabledWithoutWindowKeepsTheSliderInsideTheView)
{
    LayoutInputs in = Inputs(5);
    // Enabled, but neither docked nor floating. The slider must stay where the plain layout has
    // it, 278 to 289, with no strip of 54 left free above it.
    in.gsensor.enabled = true;
    EXPECT_EQ(Layout(in).slider, R(8, 278, 648, 289));
    in.viewSizeIndex = 4;
    EXPECT_EQ(Layout(in).slider.Width(), 848);
}

TEST(LayoutGSensor, NotEnabledIsNotPlaced)
{
    LayoutInputs in = Inputs(5);
    in.gsensor = DockedWindow();
    // Cleared after the window was set up as docked, to show that the docked state alone does not
    // get it placed.
    in.gsensor.enabled = false;
    EXPECT_FALSE(Layout(in).gsensor);
}

TEST(LayoutGSensor, LargestSizeFloatsItOverTheBottomOrWhereTheUserHadIt)
{
    LayoutInputs in = Inputs(0);
    // AfterDock turns the docked window into the state it has at index 0, where there is no room
    // to dock beside or below the view.
    in.gsensor = AfterDock(0, DockedWindow());
    LayoutResult r = Layout(in);
    ASSERT_TRUE(r.gsensor);
    // The top is 100 + 815 - 54 - 48 = 813, so the window ends at 867, 48 above the body's bottom
    // at 915.
    EXPECT_EQ(*r.gsensor, WinRect::FromXywh(100, 100 + 815 - 54 - 48, 1280, 54));

    // A place chosen by the user wins over the computed one, while the width still follows the
    // view.
    in.gsensor = FloatingWindow(WinRect::FromXywh(50, 60, 400, 54));
    r = Layout(in);
    ASSERT_TRUE(r.gsensor);
    EXPECT_EQ(*r.gsensor, WinRect::FromXywh(50, 60, 1280, 54)) << "no creeping up on each relayout";
}

// ---- the map window ----

TEST(LayoutMap, DockedSquareRightOfTheViewOverTheGrid)
{
    struct Case {
        int index;
        WinRect map, grid;
    };
    // The map is as high as the grid is wide: 280 rows from 38 end at 318, where the grid now
    // starts. The grid's bottom stays, so only its height shrinks.
    const Case cases[] = {
        {5, R(648, 38, 928, 318), R(648, 318, 928, 449)},
        {4, R(856, 38, 1136, 318), R(856, 318, 1136, 529)},
        {2, R(648, 38, 928, 318), R(648, 318, 928, 569)},
        {1, R(856, 38, 1136, 318), R(856, 318, 1136, 689)},
    };
    for (const Case& c : cases) {
        LayoutInputs in = Inputs(c.index);
        in.map = DockedWindow();
        const LayoutResult r = Layout(in);
        ASSERT_TRUE(r.map) << c.index;
        EXPECT_EQ(*r.map, c.map) << c.index;
        EXPECT_EQ(r.grid, c.grid) << c.index;
    }
}

TEST(LayoutMap, FloatingByTheUserIsNeverPlaced)
{
    for (int index : {0, 4, 5}) {
        LayoutInputs in = Inputs(index);
        in.map = FloatingWindow(WinRect::FromXywh(1500, 200, 300, 330));
        const LayoutResult r = Layout(in);
        // No rectangle means that the layout leaves the window where it is. The grid must equal
        // that of a layout without a map, as a floating map takes no room from it.
        EXPECT_FALSE(r.map) << index;
        EXPECT_EQ(r.grid, Layout(Inputs(index)).grid) << index;
    }
}

TEST(LayoutMap, LargestSizeFloatsItAtTheBodysRightEdge)
{
    LayoutInputs in = Inputs(0);
    in.map = AfterDock(0, DockedWindow());
    const LayoutResult r = Layout(in);
    ASSERT_TRUE(r.map);
    // The body's left edge plus its width at index 0, giving 1380. The map then spans 1080 to
    // 1370, 290 wide and 310 high, and keeps 10 pixels from the edge.
    const int right = 100 + 1280;
    EXPECT_EQ(*r.map, R(right - 300, 100, right - 10, 410));
}

// ---- the small screen (1024 x 768) ----

TEST(LayoutSmallScreen, DockedGSensorGoesBesideTheViewAboveTheGrid)
{
    struct Case {
        bool map;
        bool gsensor;
        WinRect g, grid;
    };
    // Here the strip takes its 54 rows from the right column: 38 to 92 on its own, or 318 to 372
    // below a docked map. The grid starts where the last docked window ends and always reaches
    // 449. The third row has no G-sensor window, so its empty rectangle is not compared.
    const Case cases[] = {
        {false, true, R(648, 38, 928, 92), R(648, 92, 928, 449)},
        {true, true, R(648, 318, 928, 372), R(648, 372, 928, 449)},
        {true, false, {}, R(648, 318, 928, 449)},
    };
    for (const Case& c : cases) {
        // At 0, 0 the 936 x 505 body lies fully on the screen, so the clamp does not shift any of
        // the numbers.
        LayoutInputs in = Inputs(5, Screen(1024, 768), {0, 0});
        if (c.map)
            in.map = DockedWindow();
        if (c.gsensor)
            in.gsensor = DockedWindow();
        const LayoutResult r = Layout(in);
        EXPECT_EQ(r.grid, c.grid) << c.map << c.gsensor;
        if (c.gsensor) {
            ASSERT_TRUE(r.gsensor);
            EXPECT_EQ(*r.gsensor, c.g);
        }
        // The list and the slider keep their places below the view.
        EXPECT_EQ(r.list, R(8, 289, 648, 449));
        // On a larger screen a docked G-sensor window would have pushed the slider to 332; beside
        // the view it leaves the slider at 278.
        EXPECT_EQ(r.slider, R(8, 278, 648, 289));
    }
}

TEST(LayoutSmallScreen, FloatingGSensorLeavesTheGridWhole)
{
    LayoutInputs in = Inputs(5, Screen(1024, 768), {0, 0});
    in.gsensor = FloatingWindow(WinRect::FromXywh(10, 600, 637, 54));
    // A docked window would have made the grid start at 92 instead of 38.
    EXPECT_EQ(Layout(in).grid, R(648, 38, 928, 449));
}

// ---- the body on its screen ----

TEST(LayoutBody, PulledBackOntoTheScreen)
{
    struct Case {
        int index;
        QRect screen;
        QPoint pos;
        QPoint expected;
    };
    // The body moves back by as much as it sticks out, with the lower limit 32 above the screen's
    // bottom. Index 4 is 1144 x 585: 500 + 1144 - 1280 = 364 over, giving x 136, and 600 + 585 -
    // 992 = 193 over, giving y 407. A move that would pass the left edge stops at 1. On the second
    // screen the right edge is 1920 + 1280 = 3200, so 2420 also moves by 364, to 2056.
    const Case cases[] = {
        {4, Screen(1280, 1024), {500, 600}, {136, 407}},  // over by 364 and 193
        {3, Screen(1280, 1024), {100, 0}, {1, 0}},        // wider than the rest of the screen
        {5, Screen(1024, 768), {200, 500}, {88, 231}},
        {5, Screen(1024, 768), {-50, -20}, {-50, -20}},             // nothing over: left alone
        {3, Screen(2000, 1200), {900, 0}, {900, 0}},                // 2000 and wider: no clamp
        {5, Screen(640, 480), {300, 300}, {300, 300}},              // 640 and narrower: no clamp
        {4, QRect(1920, 0, 1280, 1024), {2420, 600}, {2056, 407}},  // a second screen
    };
    for (const Case& c : cases) {
        const LayoutResult r = Layout(Inputs(c.index, c.screen, c.pos));
        EXPECT_EQ(QPoint(r.body.left, r.body.top), c.expected) << c.index << " " << c.pos.x();
    }
}

// ---- the buttons ----

TEST(LayoutButtons, RowsAtIndex5)
{
    const LayoutResult r = Layout(Inputs(5));
    // Top left corners only; the sizes come from the frame function for each button's bitmap.
    // Buttons at the right keep their distance to the body's edge, as in 936 - 40 = 896 for the
    // display size button. The dock button for the G-sensor has no place of its own: its y of 0
    // gets the same shift as the bottom row, 505 - 752 = -247.
    struct Case {
        int id;
        int x, y;
    };
    // The bottom row: 720 moved by 505 - 752.
    const Case cases[] = {
        {kIdOpen, 16, 473},         {kIdSnapshot, 61, 473},    {kIdSave, 106, 473},   {kIdDelete, 151, 473},
        {kIdToolbox, 196, 473},     {kIdSlow, 298, 473},       {kIdStop, 343, 473},   {kIdPlay, 388, 473},
        {kIdFast, 433, 473},        {kIdRepeat, 728, 473},     {kIdRotate, 752, 473}, {kIdKml, 776, 473},
        {kIdMapBtn, 800, 473},      {kIdGSensorBtn, 824, 473}, {kIdRepair, 848, 473}, {kIdUnlock, 872, 473},
        {kIdDisplaySize, 896, 473}, {kIdClose, 886, 1},        {kIdMinimize, 861, 1}, {kIdChannel2, 615, 22},
        {kIdChannel1, 590, 22},     {kIdChannelBoth, 565, 22}, {kIdMph, 710, 19},     {kIdKmh, 710, 19},
        {kIdDockMap, 720, 473},     {kIdDockGSensor, 0, -247},
    };
    for (const Case& c : cases) {
        const PlacedButton* b = r.Button(c.id);
        // Button() gives a pointer, so an id that was not placed ends the test here before it is
        // read.
        ASSERT_TRUE(b) << c.id;
        EXPECT_EQ(QPoint(b->rect.left, b->rect.top), QPoint(c.x, c.y)) << c.id;
        EXPECT_EQ(QSize(b->rect.Width(), b->rect.Height()), CompactFrames(b->bitmap)) << c.id;
    }
    EXPECT_EQ(r.volumeIcon, WinRect::FromXywh(540, 479, 16, 16));
    EXPECT_EQ(r.volumeBar, WinRect::FromXywh(560, 480, 100, 13));
}

TEST(LayoutButtons, ChannelsStartFurtherLeftAtTheLargestSize)
{
    const LayoutResult r = Layout(Inputs(0));
    // The channel buttons count from the right edge in steps of 25, so the third one lies 50
    // further left.
    EXPECT_EQ(r.Button(kIdChannel2)->rect.left, 1280 - 253);
    EXPECT_EQ(r.Button(kIdChannelBoth)->rect.left, 1280 - 253 - 50);
    // The bottom row follows the body height: 720 + 815 - 752 = 783.
    EXPECT_EQ(r.Button(kIdOpen)->rect.top, 720 + 815 - 752);
    EXPECT_EQ(r.Button(kIdDisplaySize)->rect.left, 1280 - 16 - 24);
}

TEST(LayoutButtons, WiderOrTallerSkinFramesNeverTouchTheirNeighbours)
{
    // The built-in skin's title buttons are 26 wide, its small buttons 24 high.
    const LayoutResult r = Layout(Inputs(5), SkinFrames);
    // Close keeps its left edge at 886 and the other button is fitted against it. With 26 wide
    // frames a fixed left of 861 would reach 887 and overlap by one pixel.
    const WinRect close = r.Button(kIdClose)->rect, min = r.Button(kIdMinimize)->rect;
    EXPECT_EQ(close.left, 886);
    EXPECT_EQ(min.right, close.left);
    // These are aligned by their bottom edge to the view's top. A frame 24 high therefore starts
    // at 38 - 24 = 14 instead of reaching into the picture.
    for (int id : {kIdChannel1, kIdChannel2, kIdChannelBoth})
        EXPECT_EQ(r.Button(id)->rect.bottom, r.view.top) << id;
}

TEST(LayoutButtons, BitmapsAndWhatTheLayoutShows)
{
    LayoutInputs in = Inputs(5);
    LayoutResult r = Layout(in);
    EXPECT_EQ(r.Button(kIdRepeat)->bitmap, 257u);
    EXPECT_EQ(r.Button(kIdPlay)->bitmap, 152u);
    EXPECT_EQ(r.Button(kIdDockMap)->bitmap, 224u);
    // The repeat button has a bitmap for each mode, so a changed mode needs a new layout before
    // the button shows it.
    in.repeatMode = 1;
    r = Layout(in);
    EXPECT_EQ(r.Button(kIdRepeat)->bitmap, 258u);

    for (int id : {kIdDelete, kIdUnlock, kIdChannel1, kIdRepair, kIdRotate, kIdRepeat, kIdDisplaySize, kIdMapBtn,
                   kIdKml, kIdGSensorBtn})
        EXPECT_TRUE(r.Button(id)->show) << id;
    // These are placed like the others but not shown by the layout. The speed unit buttons, for
    // one, are shown by the GPS panel, which knows the unit in use.
    for (int id : {kIdMph, kIdKmh, kIdDockMap, kIdDockGSensor, kIdOpen})
        EXPECT_FALSE(r.Button(id)->show) << id;
    UiSet noGps;
    // Both flags are cleared together, so the check below covers the three buttons as a group and
    // does not tell which flag hides which.
    noGps.m_bGpsDef = false;
    noGps.m_bGsensorBtn = false;
    r = Layout(in, CompactFrames, noGps);
    for (int id : {kIdMapBtn, kIdKml, kIdGSensorBtn})
        EXPECT_FALSE(r.Button(id)->show) << id;
}

TEST(LayoutButtons, SpeedUnitsFollowTheGpsPanelsPlace)
{
    UiSet ui;
    // Both unit buttons get the same x because only one is visible at a time. 516 is the value
    // found in the record once the GPS panel is set up; without it they stand at 710 at index 5.
    ui.m_ptBtn[7].x = ui.m_ptBtn[8].x = 516;
    const LayoutResult r = Layout(Inputs(4), CompactFrames, ui);
    EXPECT_EQ(r.Button(kIdMph)->rect.left, 516);
    EXPECT_EQ(r.Button(kIdKmh)->rect.top, 19) << "absolute, whatever the body height";
}

}  // namespace
