// The main window's playback controls over the real engine on a camera card:
// PLAY and PAUSE, STOP, the speed steps, the volume bar, turn and repeat, the
// marks that follow the current recording, and the player's messages.
// The card's headers come before Qt's, whose "slots" keyword would hit a
// member of that name.
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "support/PrivateStateHome.h"
#include "support/TestCard.h"
#include "playback/ZRCtrl.h"

#include "app/main/CZRPLAYDlg.h"
#include "app/main/GpsPanel.h"
#include "app/views/VideoCommands.h"
#include "app/views/VideoMenuModel.h"
#include "controls/CBitmapSlider.h"
#include "controls/CColorListCtrl.h"
#include "controls/CTransStatic.h"
#include "controls/CVxSkinButton.h"
#include "controls/grid/CGridCtrl.h"
#include "platform/OwnerMessages.h"
#include "platform/UserNotice.h"
#include "platform/qt/QtOsdCanvas.h"
#include "platform/qt/QtVideoWindow.h"
#include "playback/ZR.h"
#include "strings/UiLanguage.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include "StandInMap.h"
#include "support/AppTestSupport.h"
#include "support/MainWindowOnScreen.h"

using namespace app;

namespace {

using apptest::ServeUntil;
using apptest::WriteSlot;

// Four seconds at 5 frames per second make 20 frames, so the seek bar runs from 0 to 19. The tests
// count on that when they wait for position 15 or drag to position 17. `group` is the trip the
// recording belongs to.
zrcam::RecordingPlan Plan(ZrTime time, uint8_t group)
{
    zrcam::RecordingPlan plan;
    plan.width = 640;
    plan.height = 480;
    plan.seconds = 4;
    plan.fps = 5;
    plan.time = time;
    plan.group = group;
    return plan;
}

zrcam::CardImageOptions ThreeRecordings()
{
    zrcam::CardImageOptions o;
    // The ull suffix makes this a 64-bit shift: 3 GiB is 3221225472 bytes, more than a 32-bit int
    // can hold.
    o.bytes = 3ull << 30;
    return o;
}

// The main window on a large offscreen screen, set up on the card the
// start-up search finds, and shown.
class Window {
public:
    explicit Window(MainWindowParts parts = DefaultMainWindowParts())
    {
        // Set before the window is built, because the tests compare its tool tips with English
        // words such as "Pause".
        SetUiLanguage(1033);
        dialog = apptest::ShowMainWindow(std::move(parts));
    }
    // Runs at the end of the test body, before the fixture's TearDown, so a notice raised while
    // closing still finds the handler and its list alive, and the card still exists.
    ~Window() { apptest::CloseMainWindow(dialog); }
    // Sends a mouse click to the button's centre after checking that a user could click it at all.
    // A failed ASSERT leaves just this method, so the calling test goes on with its next line.
    void Click(int id) const
    {
        QWidget* b = dialog->Control(id);
        ASSERT_NE(b, nullptr) << id;
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << id;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    // The cast is unchecked: the control with this id must exist and be a CBitmapSlider. The other
    // typed getters rest on the same condition for their own types.
    controls::CBitmapSlider& Seek() const
    {
        return *static_cast<controls::CBitmapSlider*>(dialog->Control(kIdSeekBar));
    }
    controls::CBitmapSlider& Volume() const
    {
        return *static_cast<controls::CBitmapSlider*>(dialog->Control(kIdVolumeBar));
    }
    controls::CGridCtrl& Grid() const { return *static_cast<controls::CGridCtrl*>(dialog->Control(kIdGrid)); }
    // A press and release of the mouse on a bar's place for `pos` (a pixel
    // past the thumb centre, since pixels are truncated to positions), and
    // the bar's messages served.
    static void PressAt(controls::CBitmapSlider& bar, int pos)
    {
        const QPoint at(bar.PosToPixel(pos) + 1, bar.height() / 2);
        QTest::mousePress(&bar, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // The group list's marked row.
    int MarkedGroup() const
    {
        // Starting at -1 puts row 0 into the search as well.
        return static_cast<controls::CColorListCtrl*>(dialog->Control(kIdGroupList))
            ->GetNextItem(-1, controls::LVNI_SELECTED);
    }
    // Line `line` of the timeline is the current recording, marked there and,
    // as group `group`, in the group list.
    void ExpectCurrentMarked(int line, int group, const std::string& when) const
    {
        EXPECT_EQ(Grid().GetFocusCell().row, line) << when;
        EXPECT_EQ(dialog->SelectedGroup(), group) << when;
        EXPECT_EQ(MarkedGroup(), group) << when;
        EXPECT_EQ(dialog->CurrentClip(), line) << when;
    }
    // A real click on a line of the timeline grid.
    void ClickLine(int line, bool twice = false) const { apptest::ClickGridLine(Grid(), line, twice); }
    // Calls the handler directly instead of queueing an event, so a test can check the window's
    // state on the next line without serving messages.
    void Post(uint32_t message, intptr_t l) const { dialog->OnOwnerMessage(platform::OwnerEvent{message, 0, l, {}}); }

    std::unique_ptr<CZRPLAYDlg> dialog;
};

// Gives each test a new card with three recordings in two trips and collects the text of every
// notice. The card has to be filled before a Window is made, since the window looks for it while
// starting up.
class MainWindowPlayback : public testing::Test {
protected:
    void SetUp() override
    {
        zrtest::PrivateStateHome();
        platform::QtOsdCanvas::Install();
        // The handler keeps a pointer to this fixture, which is why TearDown has to take it out
        // before `notices` is destroyed.
        platform::SetNoticeHandler(
            [this](const std::string& text, const std::string&, platform::NoticeIcon) { notices.push_back(text); });
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // missing card.
        ASSERT_TRUE(card.Ready()) << card.Why();
        WriteSlot(card, 1, Plan({24, 5, 17, 8, 30, 0}, 1));
        // Starts at 08:30:04, exactly when the four seconds of slot 1 end, and shares its group.
        // Both form the first trip; slot 3, half an hour after the first, forms the second.
        WriteSlot(card, 2, Plan({24, 5, 17, 8, 30, 4}, 1));
        zrcam::RecordingPlan two = Plan({24, 5, 17, 9, 0, 0}, 2);
        two.twoCameras = true;
        two.width = 1280;  // two 640 x 480 pictures side by side
        WriteSlot(card, 3, two);
    }
    void TearDown() override { platform::SetNoticeHandler({}); }

    testsupport::TestCard card{ThreeRecordings()};
    std::vector<std::string> notices;
};

TEST_F(MainWindowPlayback, PlayMovesTheSeekBarPauseHoldsItAndStopReturnsToTheStart)
{
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 2);
    ASSERT_TRUE(ZR_IsOpen(d.Player()));

    // The same button starts and pauses. Its tool tip names what the next click will do, so it
    // reads "Pause" while the clip plays.
    w.Click(kIdPlay);
    EXPECT_EQ(d.NotPlaying(), 0);
    EXPECT_EQ(d.Control(kIdPlay)->toolTip(), QStringLiteral("Pause"));
    // The button's state changes within the click, but the position arrives with messages from
    // playback, so it has to be waited for. Position 3 is reached after about 0.6 seconds.
    ASSERT_TRUE(ServeUntil([&] { return w.Seek().GetPos() >= 3; })) << "the position follows playback";

    w.Click(kIdPlay);
    EXPECT_EQ(d.NotPlaying(), 1);
    EXPECT_EQ(d.Control(kIdPlay)->toolTip(), QStringLiteral("Play"));
    EXPECT_FALSE(ZR_IsPlaying(d.Player()));

    w.Click(kIdStop);
    EXPECT_TRUE(ServeUntil([&] { return w.Seek().GetPos() == 0; })) << "back on the first frame";
    EXPECT_EQ(d.NotPlaying(), 1);
    EXPECT_TRUE(notices.empty());
}

TEST_F(MainWindowPlayback, FastAndSlowStepThroughAllNineSpeedsAndAPauseReturnsToNormal)
{
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 2);
    // Called directly, because Click insists on an enabled button and this checks the handler's
    // own guard.
    d.OnBnClickedFast();
    EXPECT_EQ(d.SpeedIndex(), 4) << "nothing while not playing";

    w.Click(kIdPlay);
    // Index 4 is normal speed and 8 the fastest. Five clicks give 5, 6, 7, 8 and 8 again: the last
    // one stays at the limit instead of wrapping.
    for (int expected : {5, 6, 7, 8, 8}) {
        w.Click(kIdFast);
        EXPECT_EQ(d.SpeedIndex(), expected);
        EXPECT_FALSE(d.Control(kIdSnapshot)->isEnabled()) << "a snapshot only at normal speed";
    }
    // Nine clicks lead from 8 down through normal speed to 0, and the last one stays there. The
    // snapshot button comes back at 4 and goes off again at 3.
    for (int expected : {7, 6, 5, 4, 3, 2, 1, 0, 0}) {
        w.Click(kIdSlow);
        EXPECT_EQ(d.SpeedIndex(), expected);
        EXPECT_EQ(d.Control(kIdSnapshot)->isEnabled(), expected == 4) << expected;
    }
    // The clip is still playing at the slowest speed, so this click is a pause.
    w.Click(kIdPlay);
    EXPECT_EQ(d.SpeedIndex(), 4) << "a pause returns to normal speed";
    EXPECT_TRUE(d.Control(kIdSnapshot)->isEnabled());
}

TEST_F(MainWindowPlayback, TheNextClipMovesTheGridFocusAndAnIndexPastTheTableIsIgnored)
{
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 2);
    ASSERT_EQ(d.CurrentClip(), 1);

    // With three recordings the valid indexes are 0 to 2, so 3 is the first one past the end. The
    // cast before the last shift makes it a 64-bit one; its result does not fit in 32 bits.
    for (intptr_t stale : {intptr_t(3), intptr_t(256), intptr_t(-1), intptr_t(1) << 40}) {
        w.Post(WM_PLAY_NEXT, stale);
        EXPECT_EQ(d.CurrentClip(), 1) << stale;
        EXPECT_EQ(d.SelectedGroup(), 0) << stale;
    }

    w.Post(WM_PLAY_NEXT, 2);
    EXPECT_EQ(d.CurrentClip(), 3);
    EXPECT_EQ(w.Grid().GetFocusCell().row, 3);
    EXPECT_EQ(d.SelectedGroup(), 1) << "the list follows into the second trip";

    // The length is announced first and applied by a second message. One frame leaves 0 as the
    // single valid position, so the 7 that follows is held at 0.
    w.Post(WM_PLAY_LENGTH, 1);
    w.Post(WM_PLAY_LENGTH_APPLY, 0);
    w.Post(WM_PLAY_POSITION, 7);
    EXPECT_EQ(w.Seek().GetPos(), 0) << "a clip of one frame has the range 0..0";

    w.Post(WM_PLAY_END, 0);
    EXPECT_EQ(d.NotPlaying(), 1);
    EXPECT_EQ(d.SpeedIndex(), 4);
}

TEST_F(MainWindowPlayback, AClickInTheTimelineLoadsThatRecordingStoppedAndADoubleClickPlaysIt)
{
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 2);
    w.Click(kIdPlay);
    w.Click(kIdFast);

    w.ClickLine(3);
    EXPECT_EQ(d.CurrentClip(), 3);
    EXPECT_EQ(w.Grid().GetFocusCell().row, 3);
    EXPECT_EQ(d.SelectedGroup(), 1) << "the list marks the clicked recording's trip";
    EXPECT_TRUE(ZR_IsOpen(d.Player()));
    EXPECT_FALSE(ZR_IsPlaying(d.Player())) << "stopped on its first frame";
    EXPECT_EQ(d.NotPlaying(), 1);
    EXPECT_EQ(d.SpeedIndex(), 4);

    w.ClickLine(2);
    EXPECT_EQ(d.CurrentClip(), 2);
    EXPECT_EQ(d.SelectedGroup(), 0);

    w.ClickLine(0);
    EXPECT_EQ(d.CurrentClip(), 2) << "the heading loads nothing";
    w.ClickLine(6);
    EXPECT_EQ(d.CurrentClip(), 2) << "an empty line loads nothing";

    w.ClickLine(1, true);
    EXPECT_EQ(d.CurrentClip(), 1);
    EXPECT_EQ(d.NotPlaying(), 0) << "a double click plays";
    EXPECT_TRUE(ServeUntil([&] { return w.Seek().GetPos() >= 2; }));
}

TEST_F(MainWindowPlayback, ASnapshotIsWrittenAsAJpegAndAFolderThatCannotTakeItSaysSo)
{
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 2);
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "playback-snapshot";
    // A shot.jpg left by an earlier run would bring up the overwrite question and end the wait for
    // the new file at once.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string chosen = (dir / "shot").string();
    int asked = 0;
    // The first callback reads `chosen` by reference, so changing the string later redirects the
    // next snapshot. The second counts each overwrite question and answers no through the comma
    // operator.
    d.SetSnapshotDialogs([&] { return chosen; }, [&] { return ++asked, false; });

    w.Click(kIdSnapshot);
    // The chosen name was "shot" without an extension, so the snapshot has to add .jpg itself.
    const std::filesystem::path written = dir / "shot.jpg";
    ASSERT_TRUE(
        ServeUntil([&] { return std::filesystem::exists(written) && std::filesystem::file_size(written) > 2; }));
    std::ifstream in(written, std::ios::binary);
    unsigned char magic[2] = {};
    in.read(reinterpret_cast<char*>(magic), 2);
    // FF D8 is the marker that every JPEG file starts with.
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8);
    EXPECT_TRUE(d.isEnabled());
    EXPECT_EQ(d.NotPlaying(), 1) << "a paused clip stays paused";

    w.Click(kIdSnapshot);
    EXPECT_EQ(asked, 1) << "an existing file is only overwritten when the user agrees";
    EXPECT_TRUE(notices.empty());

    // The folder "missing" was not created, so the file cannot be opened there and the user has to
    // be told.
    chosen = (dir / "missing" / "shot.jpg").string();
    w.Click(kIdSnapshot);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], LoadUiString(359));
}

TEST_F(MainWindowPlayback, DraggingTheSeekBarSeeksAndAPausedClipStaysPaused)
{
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 2);
    controls::CBitmapSlider& seek = w.Seek();
    ASSERT_TRUE(seek.IsEnabled());
    w.Click(kIdPlay);
    ASSERT_TRUE(ServeUntil([&] { return seek.GetPos() >= 2; }));
    w.Click(kIdPlay);
    const int y = seek.height() / 2;
    // A press beside the thumb brings it there, as the start of a drag.
    QTest::mousePress(&seek, Qt::LeftButton, {}, QPoint(seek.PosToPixel(17), y));
    // No extra pixel is needed here, unlike in PressAt: should the place be truncated to position
    // 16, that frame lies in the same second as 17 and gives the same result.
    QTest::mouseRelease(&seek, Qt::LeftButton, {}, QPoint(seek.PosToPixel(17), y));
    // The condition is never true, so this just serves messages for 300 ms and gives a wrongly
    // resumed playback time to show.
    ServeUntil([] { return false; }, 300);
    EXPECT_EQ(d.NotPlaying(), 1);
    EXPECT_FALSE(ZR_IsPlaying(d.Player()));
    EXPECT_EQ(d.Control(kIdPlay)->toolTip(), QStringLiteral("Play"));
    // The card's recordings are found by the second: the player shows the
    // first frame of the second the drag ended in.
    EXPECT_EQ(seek.GetPos(), 15);
}

TEST_F(MainWindowPlayback, TheChannelButtonsFollowATwoCameraRecordingAndChooseItsCameras)
{
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 2);
    EXPECT_FALSE(d.Control(kIdChannel1)->isEnabled()) << "one camera";
    w.ClickLine(3);
    ASSERT_EQ(d.CurrentClip(), 3);
    ASSERT_EQ(int(d.Clips().Clip(2).resolution), 5) << "side by side";
    ASSERT_TRUE(d.Control(kIdChannel1)->isEnabled()) << "two cameras side by side";
    // Both cameras are mode 0 and come last, so each click in the loop changes the mode.
    const std::pair<int, int> choices[] = {{kIdChannel1, 1}, {kIdChannel2, 2}, {kIdChannelBoth, 0}};
    for (const auto& [id, mode] : choices) {
        w.Click(id);
        EXPECT_EQ(d.VideoMenuStateNow().channelMode, mode) << id;
        EXPECT_EQ(ZR_ProcessController()->ChannelMode(), mode) << id;
    }
    d.OnVideoCommand(kCmdRatio);
    EXPECT_FALSE(d.VideoMenuStateNow().keepAspect);
    d.OnVideoCommand(kCmdRatio);
    EXPECT_TRUE(d.VideoMenuStateNow().keepAspect);
    // Picks the second camera first, so that the change to a one-camera recording has a choice to
    // reset.
    w.Click(kIdChannel2);
    w.ClickLine(1);
    EXPECT_FALSE(d.Control(kIdChannel1)->isEnabled()) << "back to one camera";
    EXPECT_EQ(ZR_ProcessController()->ChannelMode(), 0);
    EXPECT_EQ(d.VideoMenuStateNow().channelMode, 0) << "the window agrees with the player";
    // Builds the menu from the same state, to show that its check marks follow the reset as well.
    const VideoPopup menu = VideoPopupFor(false, d.VideoMenuStateNow());
    EXPECT_TRUE(menu.Find(kCmdChannelBoth)->checked);
    EXPECT_FALSE(menu.Find(kCmdChannel2)->checked);
}

TEST_F(MainWindowPlayback, TheVolumeBarSetsThePlayersLevel)
{
    Window w;
    ASSERT_EQ(w.dialog->LastClipIndex(), 2);
    // Level 0 is silent, 1..9 step by 2 dB up to -2 dB, 10 is full level.
    const std::pair<int, int32_t> levels[] = {{0, -10000}, {1, -1800}, {5, -1000}, {9, -200}, {10, 0}};
    // From 1 up to 10 the level in hundredths of a decibel is 200 * level - 2000: level 1 gives
    // -1800, level 5 gives -1000 and level 10 gives 0. Level 0 leaves that line and drops to
    // -10000. Both channels must get the same value.
    for (const auto& [level, centiDb] : levels) {
        Window::PressAt(w.Volume(), level);
        EXPECT_EQ(w.Volume().GetPos(), level);
        EXPECT_EQ(ZR_ProcessController()->Volume(0), centiDb) << level;
        EXPECT_EQ(ZR_ProcessController()->Volume(1), centiDb) << level;
    }
}

// How much brighter the bottom of the shown picture is than its top.
int BottomOverTop(const QImage& picture)
{
    const int x = picture.width() / 2;
    return qGray(picture.pixel(x, picture.height() * 7 / 8)) - qGray(picture.pixel(x, picture.height() / 8));
}

TEST_F(MainWindowPlayback, TurnShowsThePictureUpsideDownAndBack)
{
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 2);
    auto* view = static_cast<platform::qt::QtVideoWindow*>(d.Control(kIdView1));
    // The camera's test picture grows lighter downwards.
    ASSERT_TRUE(ServeUntil([&] { return BottomOverTop(view->Picture()) > 20; }));
    // The clip is paused, so no new frame comes along to show the turn: the picture on screen has
    // to be drawn again. An evenly black picture gives 0 and passes neither limit.
    w.Click(kIdRotate);
    EXPECT_EQ(ZR_ProcessController()->Rotate180(), 1);
    EXPECT_TRUE(ServeUntil([&] { return BottomOverTop(view->Picture()) < -20; })) << "turned on a paused clip";
    w.Click(kIdRotate);
    EXPECT_EQ(ZR_ProcessController()->Rotate180(), 0);
    EXPECT_TRUE(ServeUntil([&] { return BottomOverTop(view->Picture()) > 20; }));
}

TEST_F(MainWindowPlayback, RepeatLoopsTheRecordingKeepsThePlayStateAndEndsWithStopOrAClick)
{
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 2);
    QWidget& repeat = *d.Control(kIdRepeat);
    // Goes through repeat on and off twice, first paused and then playing. The loop ends with
    // repeat off and the clip still playing, which the next part builds on.
    for (const bool playing : {false, true}) {
        if (playing)
            w.Click(kIdPlay);
        for (const int mode : {1, 0}) {
            w.Click(kIdRepeat);
            EXPECT_EQ(d.Layout().RepeatMode(), mode);
            EXPECT_EQ(repeat.toolTip(), mode ? QStringLiteral("Off repeat") : QStringLiteral("On repeat"));
            EXPECT_EQ(d.NotPlaying(), playing ? 0 : 1) << playing;
            EXPECT_EQ(ZR_IsPlaying(d.Player()), playing) << playing;
        }
    }

    // The first recording (20 frames) plays again instead of the second.
    w.Click(kIdRepeat);
    // Waiting for 15 and then for less than 10 proves a jump back. The second recording would also
    // begin at a low position, so the check on CurrentClip is what tells a repeat from moving on.
    ASSERT_TRUE(ServeUntil([&] { return w.Seek().GetPos() >= 15; }));
    ASSERT_TRUE(ServeUntil([&] { return w.Seek().GetPos() < 10; })) << "back to the start";
    EXPECT_EQ(d.CurrentClip(), 1);
    EXPECT_TRUE(ZR_IsPlaying(d.Player()));

    w.Click(kIdStop);
    EXPECT_EQ(d.Layout().RepeatMode(), 0);
    EXPECT_EQ(repeat.toolTip(), QStringLiteral("On repeat"));
    // Stop has just ended repeat, so it is switched on again to give the click in the timeline
    // something to end.
    w.Click(kIdRepeat);
    w.ClickLine(2);
    EXPECT_EQ(d.Layout().RepeatMode(), 0) << "a click in the timeline ends it";
    EXPECT_EQ(d.CurrentClip(), 2);
}

TEST_F(MainWindowPlayback, TheMapOpeningOrClosingKeepsTheCurrentRecordingMarked)
{
    // Declared before the window so that it is destroyed after it, since the window's parts are
    // made from it.
    app::test::MapStandIn map;
    Window w(app::test::StandInMapParts(map));
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 2);
    w.ClickLine(3);
    ASSERT_EQ(d.CurrentClip(), 3);
    for (const bool open : {true, false}) {
        // Read anew in each round, so that closing the map is compared with the row count while it
        // was open.
        const int lines = w.Grid().GetRowCount();
        w.Click(kIdMapBtn);
        ASSERT_EQ(d.MapWindow() != nullptr, open);
        EXPECT_NE(w.Grid().GetRowCount(), lines) << "the grid was filled again for its new height";
        w.ExpectCurrentMarked(3, 1, open ? "map open" : "map closed");
    }
}

// Each change of the layout fills the grid again; the current recording of
// the second trip stays the marked one.
TEST_F(MainWindowPlayback, ADisplaySizeTheGSensorWindowOrADockToggleKeepsTheCurrentRecordingMarked)
{
    app::test::MapStandIn map;
    Window w(app::test::StandInMapParts(map));
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 2);
    w.Click(kIdMapBtn);
    ASSERT_NE(d.MapWindow(), nullptr);
    w.ClickLine(3);
    ASSERT_EQ(d.CurrentClip(), 3);
    // The order matters: the map is already open, the first dock toggle floats it and the second
    // docks it again. The display size is also changed twice, which leads back to where it began.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"display size", [&] { d.OnDisplaySize(); }},           {"G-sensor window", [&] { d.OnGSensor(); }},
        {"map floated", [&] { d.OnDockWindow(kIdMapWindow); }}, {"map docked", [&] { d.OnDockWindow(kIdMapWindow); }},
        {"display size back", [&] { d.OnDisplaySize(); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        w.ExpectCurrentMarked(3, 1, name);
    }
}

TEST_F(MainWindowPlayback, ALanguageChangeRelabelsTheListAndTheGpsCaptionAndKeepsTheRecordings)
{
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 2);
    SetUiLanguage(1036);
    // Makes sure the two languages differ in this text; otherwise the caption check below would
    // pass without any relabelling.
    ASSERT_NE(LoadUiString(339), "Speed : ");
    d.ReloadUiTexts();
    auto* list = static_cast<controls::CColorListCtrl*>(d.Control(kIdGroupList));
    EXPECT_EQ(list->headerItem()->text(0).toStdString(), LoadUiString(102));
    EXPECT_EQ(d.Gps()->SpeedCaption()->text().toStdString(), LoadUiString(339));
    EXPECT_EQ(list->GetItemCount(), 2) << "the card's groups listed again";
    EXPECT_EQ(d.LastClipIndex(), 2);
    // Puts English back for what runs next. If an ASSERT leaves the test earlier, the next Window
    // still sets it in its constructor.
    SetUiLanguage(1033);
}

}  // namespace
