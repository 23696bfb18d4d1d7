// The main window on the offscreen platform: what its set-up builds, the
// button states on its real buttons, the display-size switch by button and by
// a double-click on the skin, the side-window frames docked and floating, full
// screen, and the ways the window ends.
#include "LayoutTestSupport.h"
#include "StandInMap.h"
#include "support/MainWindowOnScreen.h"

#include "app/main/CZRPLAYDlg.h"
#include "controls/CBitmapSlider.h"
#include "controls/CTextProgressCtrl.h"
#include "controls/CVxSkinButton.h"
#include "strings/UiLanguage.h"

#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace app;
using namespace app::test;
using controls::CVxSkinButton;

namespace {

constexpr int kTemplateButtons[] = {kIdOpen, kIdStop,     kIdPlay,    kIdFast,     kIdSlow,
                                    kIdSave, kIdSnapshot, kIdToolbox, kIdMinimize, kIdClose};

// A main window set up on a screen of the given size, shown.
class MainWindow {
public:
    // The default screen is big enough for the large display. The tests of small-screen behaviour
    // pass 1024 by 768 instead.
    explicit MainWindow(QRect screen = Screen(1920, 1080))
    {
        // Chosen before the window is built, because the tests compare tool tips with their
        // English texts.
        SetUiLanguage(1033);
        // The switch is static and captures this fixture. It reads the dialog member when called,
        // so it can be installed while that pointer is still null, but it must not fire before the
        // next line has filled it.
        controls::CVxSkinDialog::SetDisplaySizeSwitch([this] { dialog->OnDisplaySize(); });
        dialog = apptest::ShowMainWindow(StandInMapParts(map), screen);
    }
    ~MainWindow()
    {
        // Cleared before the window goes, as the lambda would otherwise be left holding a pointer
        // to a destroyed fixture.
        controls::CVxSkinDialog::SetDisplaySizeSwitch({});
        apptest::CloseMainWindow(dialog);
    }

    // The result is not checked here. An id without a control gives the caller a bad pointer to
    // dereference.
    QWidget* At(int id) const { return dialog->Control(id); }
    // Geometry is relative to the parent, so for docked children these are positions within the
    // main window. A WinRect holds edges rather than a size: (8, 38, 648, 278) is 640 wide and 240
    // high.
    WinRect RectOf(const QWidget* w) const { return WinRect::FromQRect(w->geometry()); }

    // Declared ahead of the dialog so that it is destroyed after it. The dialog's parts are built
    // on this map.
    MapStandIn map;
    std::unique_ptr<CZRPLAYDlg> dialog;
};

// ---- set-up ------------------------------------------------------------------

TEST(MainDialog, SetUpBuildsEveryControlWithItsSkinAndTheStartingLook)
{
    MainWindow w;
    CZRPLAYDlg& d = *w.dialog;
    for (int id : kTemplateButtons) {
        // The ASSERT that follows ends the test on a missing button, since the checks after it
        // dereference the pointer.
        CVxSkinButton* b = d.Button(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_TRUE(b->isVisible()) << id;
        EXPECT_TRUE(b->text().isEmpty()) << "the skin draws the face " << id;
        EXPECT_FALSE(b->size().isEmpty()) << id;
    }
    // Existence alone is checked for the whole run-time set, because some of these buttons start
    // hidden.
    for (int i = 0; i < kRunTimeButtonCount; ++i)
        ASSERT_NE(d.Button(RunTimeButtonId(i)), nullptr) << RunTimeButtonId(i);
    // The layout shows the tools; speed units wait for the GPS panel, the dock
    // buttons are never shown.
    for (int id : {kIdDelete, kIdUnlock, kIdGSensorBtn, kIdMapBtn, kIdRepair, kIdKml, kIdRotate, kIdRepeat,
                   kIdDisplaySize, kIdChannel1, kIdChannel2, kIdChannelBoth})
        EXPECT_TRUE(w.At(id)->isVisible()) << id;
    for (int id : {kIdMph, kIdKmh, kIdDockMap, kIdDockGSensor})
        EXPECT_FALSE(w.At(id)->isVisible()) << id;
    // The same 24 pixels are the pitch of the tools row in the display-size test.
    EXPECT_EQ(d.Button(kIdDisplaySize)->size(), QSize(24, 24));

    EXPECT_EQ(d.windowTitle(), QStringLiteral("V7Urazoz"));
    EXPECT_FALSE(d.windowIcon().isNull());
    EXPECT_TRUE(d.IsSkinned());
    // The width that goes with view size index 5, the small display.
    EXPECT_EQ(d.width(), 936);
    EXPECT_EQ(w.RectOf(w.At(kIdView1)), WinRect(8, 38, 648, 278));
    EXPECT_FALSE(w.At(kIdView2)->isVisible());
    EXPECT_FALSE(w.At(kIdProgress)->isVisible());
    EXPECT_FALSE(w.At(kIdLink)->isVisible());

    // Nothing plays yet: the PLAY button offers to play.
    EXPECT_EQ(d.NotPlaying(), 1);
    EXPECT_EQ(w.At(kIdPlay)->toolTip(), QStringLiteral("Play"));
    // The tip names the size a click leads to, not the current one, so "large" here means the
    // window is small now.
    EXPECT_EQ(w.At(kIdDisplaySize)->toolTip(), QStringLiteral("large size display"));

    // Control() hands out plain QWidget pointers. These static casts are unchecked and rely on
    // each id belonging to that class.
    auto* seek = static_cast<controls::CBitmapSlider*>(w.At(kIdSeekBar));
    EXPECT_FALSE(seek->IsEnabled()) << "until a list is filled";
    auto* volume = static_cast<controls::CBitmapSlider*>(w.At(kIdVolumeBar));
    EXPECT_EQ(volume->GetPos(), 10);
    // The bar hangs from the bottom edge: it starts 25 pixels above it and is 13 high, which
    // leaves 12 below.
    EXPECT_EQ(w.RectOf(volume), WinRect::FromXywh(560, d.height() - 25, 100, 13));
    auto* progress = static_cast<controls::CTextProgressCtrl*>(w.At(kIdProgress));
    EXPECT_EQ(progress->GetBkColor(), d.Layout().Ui().m_crProgBk);
}

TEST(MainDialog, TheGSensorFrameOpensDockedAtStartWhenTheSettingsWantIt)
{
    MainWindow w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_NE(d.GSensorWindow(), nullptr) << "enabled by default";
    // Docked means being a child widget, floating means being a window of its own. isWindow()
    // tells the two apart throughout these tests.
    EXPECT_FALSE(d.GSensorWindow()->isWindow());
    // The top edge, 278, is the bottom edge of the view, and 637 is the view's width of 640 less
    // 3.
    EXPECT_EQ(w.RectOf(d.GSensorWindow()), WinRect::FromXywh(9, 278, 637, 54));
    EXPECT_EQ(d.MapWindow(), nullptr) << "the map is off by default";
}

// ---- button states -------------------------------------------------------------

struct StateCase {
    int state;
    // The second argument of SetUiState. State 6 shows its effect: 0 disables a set of buttons and
    // 1 enables the same set.
    int value;
    std::vector<int> enabled;   // enabled after the state, from all enabled ...
    std::vector<int> disabled;  // ... or disabled
    std::vector<int> hidden;    // hidden, from all shown
};

const std::vector<int> kPlaybackIds{kIdPlay, kIdStop, kIdSnapshot, kIdSave, kIdSlow, kIdFast};

// Takes the first list by value, so the shared lists passed in stay as they were.
std::vector<int> With(std::vector<int> a, std::initializer_list<int> more)
{
    a.insert(a.end(), more);
    return a;
}

// Each state is applied twice, from everything enabled and from everything disabled. That
// separates buttons a state sets from buttons it leaves alone, which must keep whichever start
// they had.
TEST(MainDialog, EachButtonStateSwitchesTheRealButtons)
{
    const std::vector<int> cardTools{kIdDelete, kIdRepair, kIdUnlock, kIdKml, kIdRotate, kIdRepeat};
    const std::vector<int> face{kIdOpen, kIdStop, kIdPlay, kIdFast, kIdSlow, kIdSnapshot, kIdSave, kIdToolbox};
    const std::vector<int> channels{kIdChannel1, kIdChannel2, kIdChannelBoth};
    // The controls reset and checked in each pass. An id used in the table but absent from this
    // list would go unchecked.
    const std::vector<int> all =
        With(With(face, {kIdGroupList, kIdGrid}),
             {kIdDelete, kIdRepair, kIdUnlock, kIdKml, kIdRotate, kIdRepeat, kIdChannel1, kIdChannel2, kIdChannelBoth});
    std::vector<int> playAndTools = kPlaybackIds;
    playAndTools.insert(playAndTools.end(), cardTools.begin(), cardTools.end());
    // An id in neither the enabled nor the disabled list is expected to keep its start value.
    // States 1 and 42 have empty lists, so they must change nothing.
    const StateCase cases[] = {
        {0, 0, {kIdOpen}, playAndTools, {}},
        {1, 0, {}, {}, {}},
        {2, 0, {}, playAndTools, {}},
        {3, 0, playAndTools, {}, {}},
        {5, 0, {}, {}, face},  // a large screen: the channel buttons keep theirs
        {6, 0, {}, With(kPlaybackIds, {kIdDelete, kIdUnlock, kIdKml, kIdRotate, kIdRepeat}), {}},
        {6, 1, With(kPlaybackIds, {kIdDelete, kIdUnlock, kIdKml, kIdRotate, kIdRepeat}), {}, {}},
        {7,
         0,
         {kIdStop},
         With(cardTools, {kIdOpen, kIdPlay, kIdSnapshot, kIdSave, kIdSlow, kIdFast, kIdToolbox, kIdGroupList, kIdGrid}),
         {}},
        {8, 1, {}, channels, {}},
        {10, 1, {kIdOpen, kIdPlay, kIdStop, kIdSnapshot, kIdFast, kIdSlow, kIdKml, kIdRotate, kIdRepeat}, {}, {}},
        {42, 0, {}, {}, {}},
    };
    MainWindow w;
    for (const StateCase& c : cases) {
        // From a known start: everything enabled (or, for the disabling
        // checks, disabled) and shown.
        for (bool start : {true, false}) {
            // One window serves all the cases, so what the previous state disabled or hid has to
            // be undone first. State 5, for instance, hides the face buttons.
            for (int id : all) {
                w.At(id)->setEnabled(start);
                w.At(id)->show();
            }
            w.dialog->SetUiState(c.state, c.value);
            EXPECT_EQ(w.dialog->UiState(), c.state);
            for (int id : all) {
                // For state 0, OPEN is expected enabled from both starts and STOP disabled from
                // both, while the grid, in neither list, follows the start value.
                const bool on = std::ranges::count(c.enabled, id)    ? true
                                : std::ranges::count(c.disabled, id) ? false
                                                                     : start;
                EXPECT_EQ(w.At(id)->isEnabled(), on) << "state " << c.state << "/" << c.value << " id " << id;
                EXPECT_EQ(w.At(id)->isVisible(), !std::ranges::count(c.hidden, id))
                    << "state " << c.state << " id " << id;
            }
        }
    }
    // Showing them again: state 4.
    w.dialog->SetUiState(4, 0);
    for (int id : face)
        EXPECT_TRUE(w.At(id)->isVisible()) << id;
    // The loop's last pass left the channel buttons disabled. State 9 with value 1 is the
    // counterpart of state 8 with value 1, which disables them.
    w.dialog->SetUiState(9, 1);
    for (int id : channels)
        EXPECT_TRUE(w.At(id)->isEnabled()) << id;
}

TEST(MainDialog, OnASmallScreenStatesFourAndFiveTakeTheChannelButtonsAlong)
{
    MainWindow w(Screen(1024, 768));
    w.dialog->SetUiState(5, 0);
    // On the large screen state 5 leaves the three channel buttons shown. OPEN stands here for the
    // face buttons, which go on both screens.
    for (int id : {kIdChannel1, kIdChannel2, kIdChannelBoth, kIdOpen})
        EXPECT_FALSE(w.At(id)->isVisible()) << id;
    w.dialog->SetUiState(4, 0);
    for (int id : {kIdChannel1, kIdChannel2, kIdChannelBoth, kIdOpen})
        EXPECT_TRUE(w.At(id)->isVisible()) << id;
}

// ---- display size ----------------------------------------------------------------

TEST(MainDialog, TheButtonAndTheDoubleClickOnTheSkinSwitchTheDisplaySize)
{
    MainWindow w;
    CZRPLAYDlg& d = *w.dialog;
    QTest::mouseClick(w.At(kIdDisplaySize), Qt::LeftButton);
    EXPECT_EQ(d.Layout().ViewSizeIndex(), 4);
    // Window and view grow by the same 208 pixels: 936 to 1144, and 640 to 848.
    EXPECT_EQ(d.width(), 1144);
    EXPECT_EQ(w.RectOf(w.At(kIdView1)).Width(), 848);
    EXPECT_EQ(w.At(kIdDisplaySize)->toolTip(), QStringLiteral("small size display"));
    // The buttons follow the new edges: close at the right, the tools row too.
    EXPECT_EQ(w.At(kIdClose)->x(), 1144 - 50);
    // The last of eight 24-pixel places in a row that ends 16 pixels before the edge: 1144 - 192 -
    // 16 + 168 = 1104.
    EXPECT_EQ(w.At(kIdDisplaySize)->x(), 1144 - 24 * 8 - 16 + 24 * 7);

    // The point lies above the view, whose top is at 38, so it falls on the window's own skin.
    QTest::mouseDClick(&d, Qt::LeftButton, Qt::NoModifier, QPoint(300, 20));
    EXPECT_EQ(d.Layout().ViewSizeIndex(), 5);
    EXPECT_EQ(d.width(), 936);
    EXPECT_EQ(w.At(kIdDisplaySize)->toolTip(), QStringLiteral("large size display"));
    // The G-sensor frame stays docked under the view through both sizes.
    ASSERT_NE(d.GSensorWindow(), nullptr);
    EXPECT_FALSE(d.GSensorWindow()->isWindow());
    EXPECT_EQ(d.GSensorWindow()->y(), 278);
}

TEST(MainDialog, OnTheSmallScreenNeitherWaySwitches)
{
    MainWindow w(Screen(1024, 768));
    CZRPLAYDlg& d = *w.dialog;
    QTest::mouseClick(w.At(kIdDisplaySize), Qt::LeftButton);
    QTest::mouseDClick(&d, Qt::LeftButton, Qt::NoModifier, QPoint(300, 20));
    EXPECT_EQ(d.Layout().ViewSizeIndex(), 5);
    EXPECT_EQ(d.width(), 936);
}

// ---- side windows -------------------------------------------------------------------

TEST(MainDialog, TheMapFrameDocksFloatsAndClosesThroughTheWindowsCommands)
{
    MainWindow w;
    CZRPLAYDlg& d = *w.dialog;
    QTest::mouseClick(w.At(kIdMapBtn), Qt::LeftButton);
    QWidget* map = d.MapWindow();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->isWindow());
    // The docked map is 280 pixels square and starts at the view's right edge, 648. Its bottom
    // edge, 318, is where the grid then begins.
    EXPECT_EQ(w.RectOf(map), WinRect(648, 38, 928, 318));
    EXPECT_EQ(w.At(kIdGrid)->y(), 318) << "the grid makes room below the map";

    // OnDockWindow toggles. The map pointer is used across both calls, so the test also relies on
    // the same widget being moved rather than rebuilt.
    d.OnDockWindow(kIdMapWindow);
    EXPECT_TRUE(map->isWindow()) << "floats";
    EXPECT_TRUE(map->isVisible());
    EXPECT_EQ(w.At(kIdGrid)->y(), 38);
    d.OnDockWindow(kIdMapWindow);
    EXPECT_FALSE(map->isWindow()) << "docks again";
    EXPECT_EQ(w.RectOf(map), WinRect(648, 38, 928, 318));

    // This click closes the map, so the local pointer is not used after it.
    QTest::mouseClick(w.At(kIdMapBtn), Qt::LeftButton);
    EXPECT_EQ(d.MapWindow(), nullptr);
    EXPECT_FALSE(d.Layout().IsEnabled(kIdMapWindow));
    EXPECT_EQ(w.At(kIdGrid)->y(), 38);
}

TEST(MainDialog, TheGSensorFrameClosesAndReopensAndItsDockButtonFloatsIt)
{
    MainWindow w;
    CZRPLAYDlg& d = *w.dialog;
    // Measured while the frame is docked, as it is from the start. The first click therefore
    // closes the frame.
    const int listTop = w.At(kIdGroupList)->y();
    QTest::mouseClick(w.At(kIdGSensorBtn), Qt::LeftButton);
    EXPECT_EQ(d.GSensorWindow(), nullptr);
    EXPECT_EQ(w.At(kIdGroupList)->y(), listTop - 54) << "the list takes the frame's band";
    QTest::mouseClick(w.At(kIdGSensorBtn), Qt::LeftButton);
    ASSERT_NE(d.GSensorWindow(), nullptr);
    EXPECT_EQ(w.At(kIdGroupList)->y(), listTop);

    // Called directly, as the dock buttons are never shown and cannot be clicked.
    d.OnToolButton(kIdDockGSensor);
    EXPECT_TRUE(d.GSensorWindow()->isWindow());
    EXPECT_TRUE(d.Layout().IsFloatingWanted(kIdGSensorWindow));
    d.OnDockGSensor();
    EXPECT_FALSE(d.GSensorWindow()->isWindow());
    d.OnDockWindow(42);  // no such window: nothing
    EXPECT_FALSE(d.GSensorWindow()->isWindow());
}

// ---- full screen and the keys -------------------------------------------------------------

TEST(MainDialog, TheViewGoesFullScreenOnItsScreenAndEscapeBringsItBack)
{
    MainWindow w;
    CZRPLAYDlg& d = *w.dialog;
    QWidget* view = w.At(kIdView1);
    // Taken while the view is still a child, in the main window's coordinates. It can be compared
    // again once Escape has made the view a child once more.
    const QRect before = view->geometry();
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(d.IsFullScreen());
    EXPECT_TRUE(view->isWindow());
    // A top-level widget's geometry is in desktop coordinates, so it can be matched with the
    // screen's own.
    EXPECT_EQ(view->geometry(), d.screen()->geometry());
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(d.IsFullScreen());
    EXPECT_FALSE(view->isWindow());
    EXPECT_EQ(view->geometry(), before);
    EXPECT_TRUE(d.isVisible()) << "Escape in full screen does not close the window";
}

TEST(MainDialog, EnterIsSwallowedAndEscapeOrTheCloseButtonEndTheWindow)
{
    struct Case {
        const char* how;
        std::function<void(MainWindow&)> act;
        int result;
    };
    const Case cases[] = {
        {"close button", [](MainWindow& w) { QTest::mouseClick(w.At(kIdClose), Qt::LeftButton); }, QDialog::Accepted},
        {"Escape", [](MainWindow& w) { QTest::keyClick(w.dialog.get(), Qt::Key_Escape); }, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        // Each way of ending uses up its window, so each case gets a new one.
        MainWindow w;
        bool enterEnded = false;
        // exec() blocks, so the keys and clicks are queued beforehand and run once its event loop
        // starts. The locals captured by reference are still alive then, because exec() returns
        // before they go.
        QTimer::singleShot(0, w.dialog.get(), [&] {
            QTest::keyClick(w.dialog.get(), Qt::Key_Return);
            // Read between Enter and the ending action, while a hidden window can only be the work
            // of Enter.
            enterEnded = !w.dialog->isVisible();
            c.act(w);
        });
        // Returns when the action has ended the dialog. An action that failed to end it would
        // leave the test waiting here.
        EXPECT_EQ(w.dialog->exec(), c.result) << c.how;
        EXPECT_FALSE(enterEnded) << c.how;
    }
}

}  // namespace
