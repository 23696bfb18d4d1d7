// A bare main window of the real controls (plain widgets where the window's
// own are still to come), laid out by CObjLayout at each display size, on
// three screens, with the side windows docked and floating. The screenshots in
// ZRPLAY_SHOT_DIR are for looking at; the checks compare the widgets with the
// computed layout and look for overlaps among what the window really shows.
#include "LayoutTestSupport.h"

#include "app/layout/CObjLayout.h"
#include "app/layout/ScreenRules.h"
#include "controls/CBitmapSlider.h"
#include "controls/CColorListCtrl.h"
#include "controls/CTextProgressCtrl.h"
#include "controls/CTransStatic.h"
#include "controls/CVxSkinButton.h"
#include "controls/CVxSkinDialog.h"
#include "platform/Trace.h"
#include "strings/UiLanguage.h"

#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace app;
using namespace app::test;
using controls::RGB;

namespace {

// Drives CObjLayout through real widgets and reads the outcome back from their geometry,
// visibility and tooltips, and from counters fed by the layout's hooks. BareWindow builds the
// controls; its Create has to run before anything is laid out, and OpenSideWindows comes after
// that. The LayoutWindow cases compare the widgets with the computed result in Last(), while the
// LayoutObject tests walk through sequences of size changes, dock toggles and flag changes. After
// an element is enabled, disabled or replaced, a Reposition carries the change to the widgets.
QWidget* Panel(QWidget* parent, QColor colour, const QString& name)
{
    auto* w = new QLabel(name, parent);
    w->setAlignment(Qt::AlignCenter);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, QColor(200, 200, 210));
    w->setPalette(p);
    return w;
}

// The controls are children of the dialog, which deletes them, so the map and the pointers here
// only refer to them. The layout's hooks capture this object, so it has to stay at one address for
// as long as the layout may call them.
class BareWindow {
public:
    BareWindow()
    {
        // The tooltip tests compare fixed English texts, so the language is set before the layout
        // is created.
        SetUiLanguage(1033);
        dialog.SetCorners(11, 11);
        dialog.SetBackground(148);
        CObjLayout::ControlMap& c = controls;
        c[kIdView1] = Panel(&dialog, Qt::black, QStringLiteral("video"));
        c[kIdGrid] = Panel(&dialog, QColor(48, 48, 64), QStringLiteral("grid"));
        auto* list = new controls::CColorListCtrl(&dialog, kIdGroupList);
        // The starting width of 100 differs from the 111 expected for the first column after
        // Create, which shows that the layout set it.
        for (const char* heading : {"ID", "Resolution", "StartTime", "Length", "Estimate Size"})
            list->InsertColumn(-1, QString::fromLatin1(heading), 100);
        c[kIdGroupList] = list;
        c[kIdProgress] = new controls::CTextProgressCtrl(&dialog);
        auto* seek = new controls::CBitmapSlider(&dialog, kIdSeekBar);
        seek->SetThumbBitmaps(347, 348, true, controls::kKeyFromPixel, 0, 0);
        c[kIdSeekBar] = seek;
        auto* volume = new controls::CBitmapSlider(&dialog, kIdVolumeBar);
        volume->SetChannelBitmaps(190, 191, true, controls::kKeyFromPixel, 0, 0);
        volume->SetThumbBitmaps(192, 194, false, 0, 0, 0);
        c[kIdVolumeBar] = volume;
        auto* icon = new controls::CTransStatic(&dialog);
        icon->SetBitmap(controls::LoadNamedSkinBitmap(QStringLiteral("volume_icon")));
        c[kIdVolumeIcon] = icon;
        c[kIdLink] = new QLabel(QStringLiteral("link"), &dialog);
        // These buttons are not hidden, so they appear together with the dialog, unlike the
        // run-time ones below.
        for (int id :
             {kIdOpen, kIdStop, kIdPlay, kIdFast, kIdSlow, kIdSave, kIdSnapshot, kIdToolbox, kIdMinimize, kIdClose})
            c[id] = new controls::CVxSkinButton(&dialog);
        // Qt does not show an explicitly hidden child along with its parent. A run-time button
        // that is visible later was therefore shown by the layout.
        for (int i = 0; i < kRunTimeButtonCount; ++i) {
            auto* b = new controls::CVxSkinButton(&dialog);
            b->hide();  // run-time buttons start hidden
            c[RunTimeButtonId(i)] = b;
        }
        // The hooks are given by position: the first is left empty, the second counts grid refills
        // and the third counts first grid calculations.
        layout.SetHooks({nullptr, [this] { ++gridRefills; }, [this] { ++firstGridCalcs; }});
    }

    void Create(const QRect& screen)
    {
        // The screen is set before Create so that the first layout already follows the rules for
        // the test's screen, whatever display the test runs on.
        layout.SetScreen(screen);
        layout.Create(&dialog, controls);
        dialog.show();
        // ASSERT_TRUE returns from the function it stands in, which is why Create has to be void.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // Opens the windows one after the other, each with its own full relayout, so the G-sensor
    // arrives in a layout that already holds the map. Children added to a dialog that is already
    // shown stay hidden in Qt, so it is the relayout that has to bring them up.
    void OpenSideWindows()
    {
        map = Panel(&dialog, QColor(30, 60, 90), QStringLiteral("map"));
        gsensor = Panel(&dialog, QColor(20, 20, 40), QStringLiteral("G-sensor"));
        layout.SetControl(kIdMapWindow, map);
        layout.SetEnabled(kIdMapWindow, true);
        layout.Reposition(true);
        layout.SetControl(kIdGSensorWindow, gsensor);
        layout.SetEnabled(kIdGSensorWindow, true);
        layout.Reposition(true);
    }

    // The dialog's visible children, by what they are.
    std::vector<std::pair<std::string, QRect>> VisibleChildren() const
    {
        std::vector<std::pair<std::string, QRect>> out;
        // A floating window takes no room in the dialog, so top-level widgets are left out even
        // when they are visible.
        for (const auto& [id, w] : controls)
            if (w && w->isVisible() && w->parentWidget() == &dialog && !w->isWindow())
                out.emplace_back(std::to_string(id), w->geometry());
        // The side windows have their own pointers and are not put into controls by this class, so
        // they are added here. Before OpenSideWindows both are null and are skipped.
        for (QWidget* w : {map, gsensor})
            if (w && w->isVisible() && !w->isWindow())
                out.emplace_back(w == map ? "map" : "gsensor", w->geometry());
        return out;
    }

    void Shot(const QString& name)
    {
        // Pending events are handled first so that the picture shows the finished layout. Whether
        // the file could be saved is not checked, so the pictures do not decide a test.
        QCoreApplication::processEvents();
        const QImage image = dialog.grab().toImage();
        QDir dir(QStringLiteral(ZRPLAY_SHOT_DIR));
        dir.mkpath(QStringLiteral("."));
        image.save(dir.filePath(name), "PNG");
    }

    // Members are destroyed in reverse order, so the layout goes before the dialog and its child
    // widgets, which it refers to.
    controls::CVxSkinDialog dialog{102};
    CObjLayout::ControlMap controls;
    CObjLayout layout;
    QWidget* map = nullptr;
    QWidget* gsensor = nullptr;
    int gridRefills = 0;
    int firstGridCalcs = 0;
};

void ExpectAt(const BareWindow& w, int id, const WinRect& r)
{
    // A child's geometry is relative to its parent, which is the same origin as the layout's
    // rectangles. FromQRect is needed because QRect's right and bottom name the last pixel, while
    // WinRect's lie one past it. An id without a control makes at() throw.
    EXPECT_EQ(WinRect::FromQRect(w.controls.at(id)->geometry()), r) << id;
}

// Checks the widgets themselves, so it also notices one that was left visible or in an old place
// although the computed layout is right. Neighbours that share an edge do not intersect: a QRect
// at 0 with width 10 ends at pixel 9.
void ExpectNoOverlapOrCut(const BareWindow& w, const std::string& where)
{
    const auto shown = w.VisibleChildren();
    const QRect client = w.dialog.rect();
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(client.contains(shown[i].second)) << where << ": " << shown[i].first << " cut";
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                << where << ": " << shown[i].first << " overlaps " << shown[j].first;
    }
}

struct ShotCase {
    const char* name;
    QRect screen;
    int index;
    bool sideWindows;
};

class LayoutWindow : public testing::TestWithParam<ShotCase> {};

TEST_P(LayoutWindow, WidgetsSitWhereTheLayoutPutsThemWithoutOverlap)
{
    const ShotCase& c = GetParam();
    BareWindow w;
    w.Create(c.screen);
    if (c.sideWindows)
        w.OpenSideWindows();
    // The result is ignored because a new layout already stands at size 5, where this call changes
    // nothing and returns false.
    w.layout.OnViewSizeChange(c.index);
    const LayoutResult& r = w.layout.Last();
    EXPECT_EQ(WinRect::FromQRect(w.dialog.geometry()), r.body);
    ExpectAt(w, kIdView1, r.view);
    ExpectAt(w, kIdSeekBar, r.slider);
    ExpectAt(w, kIdVolumeBar, r.volumeBar);
    // The two speed-unit buttons are skipped here; their places are checked in the test on
    // relayouts further down.
    for (const PlacedButton& b : r.buttons)
        if (b.id != kIdMph && b.id != kIdKmh)
            ExpectAt(w, b.id, b.rect);
    EXPECT_EQ(w.controls.at(kIdGroupList)->isVisible(), c.index != 0);
    EXPECT_EQ(w.controls.at(kIdGrid)->isVisible(), c.index != 0);
    // Neither the link nor the progress is hidden by BareWindow, so it is the layout that must
    // hide them.
    EXPECT_FALSE(w.controls.at(kIdLink)->isVisible());
    EXPECT_FALSE(w.controls.at(kIdProgress)->isVisible());
    if (c.sideWindows) {
        // Both side windows were docked by OpenSideWindows, and size 0 is the one that turns them
        // into top-level windows.
        EXPECT_EQ(w.map->isWindow(), c.index == 0);
        EXPECT_EQ(w.gsensor->isWindow(), c.index == 0);
    }
    ExpectNoOverlapOrCut(w, c.name);
    w.Shot(QStringLiteral("layout-%1.png").arg(QString::fromLatin1(c.name)));
}

INSTANTIATE_TEST_SUITE_P(
    Shots, LayoutWindow,
    testing::Values(ShotCase{"index5", Screen(1920, 1080), 5, false}, ShotCase{"index4", Screen(1920, 1080), 4, false},
                    ShotCase{"index3", Screen(1920, 1080), 3, false}, ShotCase{"index2", Screen(1920, 1080), 2, false},
                    ShotCase{"index1", Screen(1920, 1080), 1, false}, ShotCase{"index0", Screen(1920, 1080), 0, true},
                    ShotCase{"index5-docked", Screen(1920, 1080), 5, true},
                    ShotCase{"index4-docked", Screen(1920, 1080), 4, true},
                    ShotCase{"screen1280x1024-index4-docked", Screen(1280, 1024), 4, true},
                    ShotCase{"screen1024x768-index5-docked", Screen(1024, 768), 5, true}),
    [](const testing::TestParamInfo<ShotCase>& info) {
        // Test names may not contain hyphens, so "index5-docked" becomes "index5_docked". The
        // screenshot keeps the hyphen, as in layout-index5-docked.png.
        std::string n = info.param.name;
        std::ranges::replace(n, '-', '_');
        return n;
    });

TEST(LayoutObject, FullScreenGoesToTheWindowsOwnScreen)
{
    BareWindow w;
    w.Create(Screen(1920, 1080));
    // The view is a child widget, so the function has to find the screen through the window that
    // contains it.
    EXPECT_EQ(FullScreenRectFor(w.controls.at(kIdView1)), w.dialog.screen()->geometry());
}

TEST(LayoutObject, DoesNothingBeforeCreate)
{
    // Without Create there is no dialog and no control to work on. Each call has to return
    // quietly, and the last result stays empty.
    CObjLayout layout;
    layout.Reposition(true);
    layout.LayoutExtras();
    layout.Refresh();
    layout.SwitchDisplaySize();
    EXPECT_TRUE(layout.Last().buttons.empty());
}

TEST(LayoutObject, CreateSetsSkinsColoursTooltipsAndTheScreenRule)
{
    BareWindow w;
    w.Create(Screen(1024, 768));
    EXPECT_TRUE(w.layout.IsSmallScreen());
    // 736 is the body height that the screen rule gives for 1024x768.
    EXPECT_EQ(w.layout.Ui().m_rcBody.h, 736);
    // Nothing has called SetEnabled and no G-sensor window exists yet, so the flag comes from the
    // layout's own data.
    EXPECT_TRUE(w.layout.IsEnabled(kIdGSensorWindow)) << "wanted by the layout record";
    EXPECT_EQ(w.dialog.windowTitle(), QStringLiteral("V7Urazoz"));
    EXPECT_EQ(w.controls.at(kIdPlay)->toolTip(), QStringLiteral("Pause"));
    EXPECT_EQ(w.controls.at(kIdKml)->toolTip(), QStringLiteral("KML"));
    EXPECT_EQ(w.controls.at(kIdRotate)->toolTip(), QStringLiteral("Rotation 180°"));
    EXPECT_EQ(w.controls.at(kIdDisplaySize)->toolTip(), QStringLiteral("large size display"));
    // The static casts rely on BareWindow having created these ids with exactly these classes; a
    // change there has to be followed here.
    auto* both = static_cast<controls::CVxSkinButton*>(w.controls.at(kIdChannelBoth));
    auto* one = static_cast<controls::CVxSkinButton*>(w.controls.at(kIdChannel1));
    EXPECT_EQ(both->CurrentFrame(), controls::CVxSkinButton::kHover);
    EXPECT_EQ(one->CurrentFrame(), controls::CVxSkinButton::kNormal);
    auto* list = static_cast<controls::CColorListCtrl*>(w.controls.at(kIdGroupList));
    EXPECT_EQ(list->StoredColor(1), RGB(255, 255, 204));
    EXPECT_EQ(list->columnWidth(0), 111);
    // The first grid calculation must run exactly once, while the number of refills during Create
    // is left open.
    EXPECT_EQ(w.firstGridCalcs, 1);
    EXPECT_GE(w.gridRefills, 1);
}

TEST(LayoutObject, DisplaySizeSwitchAlternatesAndIsRefusedWhereTheLargerSizeDoesNotFit)
{
    BareWindow w;
    w.Create(Screen(1920, 1080));
    // Create refills the grid itself, so the count is taken afterwards as the base for the
    // comparison.
    const int refills = w.gridRefills;
    ASSERT_TRUE(w.layout.SwitchDisplaySize());
    EXPECT_EQ(w.layout.ViewSizeIndex(), 4);
    EXPECT_EQ(w.layout.PreviousViewSizeIndex(), 5);
    EXPECT_EQ(w.controls.at(kIdDisplaySize)->toolTip(), QStringLiteral("small size display"));
    // The larger size is 1144 wide, which fits the 1920 screen but not the 1024 one used below,
    // where the switch has to refuse and keep size 5.
    EXPECT_EQ(w.dialog.width(), 1144);
    EXPECT_GT(w.gridRefills, refills) << "the grid grew";
    ASSERT_TRUE(w.layout.SwitchDisplaySize());
    EXPECT_EQ(w.layout.ViewSizeIndex(), 5);
    EXPECT_EQ(w.controls.at(kIdDisplaySize)->toolTip(), QStringLiteral("large size display"));
    EXPECT_FALSE(w.layout.OnViewSizeChange(5)) << "no change, no relayout";

    BareWindow small;
    small.Create(Screen(1024, 768));
    EXPECT_FALSE(small.layout.SwitchDisplaySize());
    EXPECT_EQ(small.layout.ViewSizeIndex(), 5);
}

TEST(LayoutObject, DockToggleFloatsAndDocksAndTheLargestSizeFloatsOnlyForAWhile)
{
    BareWindow w;
    w.Create(Screen(1920, 1080));
    w.OpenSideWindows();
    ASSERT_FALSE(w.map->isWindow());
    EXPECT_EQ(WinRect::FromQRect(w.map->geometry()), WinRect(648, 38, 928, 318));

    ASSERT_TRUE(w.layout.ToggleDock(kIdMapWindow));
    EXPECT_TRUE(w.map->isWindow());
    EXPECT_TRUE(w.layout.IsFloatingWanted(kIdMapWindow));
    EXPECT_EQ(w.controls.at(kIdGrid)->geometry().top(), 38) << "the grid takes the map's place";
    // QRect's right is the last pixel inside the frame, so a greater left means the map starts
    // wholly outside it.
    EXPECT_GT(w.map->geometry().left(), w.dialog.frameGeometry().right()) << "beside the window, covering nothing";
    // A floating window's geometry is in screen coordinates, so row 38 of the dialog, where the
    // docked map began, is converted before the comparison.
    EXPECT_EQ(w.map->geometry().top(), w.dialog.mapToGlobal(QPoint(0, 38)).y());
    // A user-floated map stays floating through size changes.
    w.layout.OnViewSizeChange(4);
    w.layout.OnViewSizeChange(5);
    EXPECT_TRUE(w.map->isWindow());
    ASSERT_TRUE(w.layout.ToggleDock(kIdMapWindow));
    EXPECT_FALSE(w.map->isWindow());
    EXPECT_EQ(WinRect::FromQRect(w.map->geometry()), WinRect(648, 38, 928, 318));

    // The largest size floats both; the next smaller size docks them again.
    w.layout.OnViewSizeChange(0);
    // These windows float without the user's floating flag being set, which is why leaving size 0
    // docks them again, unlike the map floated by hand above.
    EXPECT_TRUE(w.map->isWindow());
    EXPECT_TRUE(w.gsensor->isWindow());
    EXPECT_FALSE(w.layout.ToggleDock(kIdGSensorWindow)) << "no toggle at the largest size";
    w.layout.OnViewSizeChange(5);
    EXPECT_FALSE(w.map->isWindow());
    EXPECT_FALSE(w.gsensor->isWindow());
    EXPECT_EQ(w.layout.GetDockState(kIdGSensorWindow), DockState::Docked);

    // Closing a window: its element leaves the layout and forgets its dock state.
    w.layout.SetEnabled(kIdGSensorWindow, false);
    // Disabling the element and dropping its control come first; the full relayout then takes it
    // out and resets its dock state to None.
    w.layout.SetControl(kIdGSensorWindow, nullptr);
    w.layout.Reposition(true);
    EXPECT_EQ(w.layout.GetDockState(kIdGSensorWindow), DockState::None);
    EXPECT_EQ(w.controls.at(kIdSeekBar)->geometry().top(), 278);
}

TEST(LayoutObject, RepeatModeChangesTheBitmapAndResetToolTipsFollowsIt)
{
    BareWindow w;
    w.Create(Screen(1920, 1080));
    // The position is kept to show that swapping the button's bitmap does not move it.
    const QPoint at = w.controls.at(kIdRepeat)->pos();
    w.layout.SetRepeatMode(1);
    EXPECT_EQ(w.controls.at(kIdRepeat)->pos(), at);
    w.layout.ResetToolTips();
    // The tooltip names what the next press does: with repeat on it reads "Off repeat".
    EXPECT_EQ(w.controls.at(kIdRepeat)->toolTip(), QStringLiteral("Off repeat"));
    w.layout.SetRepeatMode(0);
    w.layout.ResetToolTips();
    EXPECT_EQ(w.controls.at(kIdRepeat)->toolTip(), QStringLiteral("On repeat"));
    w.layout.OnViewSizeChange(4);
    // Resetting the tooltips must keep the text for the current size, here 4, and not go back to
    // the one set at creation.
    w.layout.ResetToolTips();
    EXPECT_EQ(w.controls.at(kIdDisplaySize)->toolTip(), QStringLiteral("small size display"));
}

TEST(LayoutObject, EveryElementHasItsOwnEnabledFlagAndOtherIdsAreNoSideWindow)
{
    BareWindow w;
    w.Create(Screen(1920, 1080));
    ASSERT_TRUE(w.layout.IsEnabled(kIdGSensorWindow));
    w.layout.SetEnabled(kIdGroupList, false);
    EXPECT_FALSE(w.layout.IsEnabled(kIdGroupList));
    EXPECT_TRUE(w.layout.IsEnabled(kIdGSensorWindow)) << "the list's flag is not the G-sensor's";
    w.layout.Reposition(true);
    EXPECT_FALSE(w.controls.at(kIdGroupList)->isVisible());
    // Turning the list off also moves the view, which shows that the flag feeds the whole
    // computation and not just the list's visibility.
    ExpectAt(w, kIdView1, WinRect::FromXywh(1, 36, 640, 240));

    w.layout.SetEnabled(kIdGroupList, true);
    w.layout.SetEnabled(kIdGrid, false);
    w.layout.Reposition(true);
    EXPECT_TRUE(w.controls.at(kIdGroupList)->isVisible());
    EXPECT_FALSE(w.controls.at(kIdGrid)->isVisible());
    EXPECT_TRUE(w.layout.IsEnabled(kIdGSensorWindow));

    // A control that is no side window never docks, floats or takes a side window's flags.
    w.layout.SetEnabled(kIdPlay, false);
    EXPECT_TRUE(w.layout.IsEnabled(kIdGSensorWindow));
    EXPECT_FALSE(w.layout.ToggleDock(kIdPlay));
    // Both ways of floating a window refuse an id that is no side window. Without that, an
    // ordinary button could be turned into a top-level window.
    EXPECT_FALSE(w.layout.SetFloating(kIdStop, true));
    EXPECT_FALSE(w.controls.at(kIdPlay)->isWindow());
    EXPECT_FALSE(w.controls.at(kIdStop)->isWindow());
}

TEST(LayoutObject, EveryButtonPlacementTracesTheCloseButtonsRectangle)
{
    BareWindow w;
    std::vector<std::string> lines;
    // A string_view does not own its text, so each line is copied. The listener refers to the
    // local vector and is therefore removed again before the test ends.
    platform::SetTraceListener([&](std::string_view line) { lines.emplace_back(line); });
    w.Create(Screen(1920, 1080));
    w.layout.OnViewSizeChange(4);
    platform::SetTraceListener({});
    auto traced = [&](const std::string& text) {
        // Comparing only the end of a line leaves room for whatever prefix the trace puts before
        // the text.
        return std::ranges::any_of(lines, [&](const std::string& l) { return l.ends_with(text); });
    };
    // The built-in skin's close button is 26 x 18, at the body's width less 50.
    EXPECT_TRUE(traced("ZRPLAYDlgUI Width=26 Height=18 right=912 left=886 top=1 bottom=19\n"));
    // At size 4 the body is 1144 wide, so the left edge is 1144 - 50 = 1094 and the right edge
    // 1094 + 26 = 1120. At size 5 the same sum starts from 936 and gives 886 and 912.
    EXPECT_TRUE(traced("ZRPLAYDlgUI Width=26 Height=18 right=1120 left=1094 top=1 bottom=19\n"));
}

// Counts the move and resize events of one widget. A change of both place and size can add two, so
// the tests compare with zero or an earlier count and not with a fixed number of steps.
class MoveCounter : public QObject {
public:
    explicit MoveCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
            ++moves;
        // Returning false passes the event on, so the widget still handles it as usual.
        return false;
    }
    int moves = 0;
};

TEST(LayoutObject, RelayoutsMoveTheViewAndSpeedUnitsAndRefillTheGridOnlyOnAChange)
{
    BareWindow w;
    w.Create(Screen(1920, 1080));
    w.OpenSideWindows();
    // The counters are attached after the side windows are open, so the moves made during setup do
    // not count.
    MoveCounter view(w.controls.at(kIdView1)), mph(w.controls.at(kIdMph)), kmh(w.controls.at(kIdKmh));
    const int refills = w.gridRefills;
    w.layout.Reposition(false);
    w.layout.Reposition(true);
    EXPECT_EQ(view.moves, 0);
    EXPECT_EQ(mph.moves + kmh.moves, 0);
    EXPECT_EQ(w.gridRefills, refills);

    // The grid's height changes with the map floating and docking, not with the largest size.
    ASSERT_TRUE(w.layout.ToggleDock(kIdMapWindow));
    EXPECT_EQ(w.gridRefills, refills + 1);
    ASSERT_TRUE(w.layout.ToggleDock(kIdMapWindow));
    EXPECT_EQ(w.gridRefills, refills + 2);
    // The grid is hidden at size 0 and has its old height again at size 5, so the round trip adds
    // no refill.
    w.layout.OnViewSizeChange(0);
    w.layout.OnViewSizeChange(5);
    EXPECT_EQ(w.gridRefills, refills + 2);

    // The GPS panel gives the speed units new places: they move there, once.
    w.layout.Ui().m_ptBtn[7].x = 516;
    w.layout.Ui().m_ptBtn[8].x = 560;
    w.layout.Reposition(false);
    EXPECT_EQ(w.controls.at(kIdMph)->pos(), QPoint(516, 19));
    EXPECT_EQ(w.controls.at(kIdKmh)->pos(), QPoint(560, 19));
    const int unitMoves = mph.moves + kmh.moves;
    w.layout.Reposition(true);
    EXPECT_EQ(mph.moves + kmh.moves, unitMoves);

    // A size of the same width but another height still resizes the view.
    view.moves = 0;
    // Size 2 keeps the width of 640 but raises the height from 240 to 360, so a check of the width
    // alone would miss the change.
    w.layout.OnViewSizeChange(2);
    ExpectAt(w, kIdView1, WinRect::FromXywh(8, 38, 640, 360));
    EXPECT_GT(view.moves, 0);
}

}  // namespace
