// The main window's GPS panel, map control and G-sensor window over the real
// engine on a camera card: the values of a playing recording in the panel,
// the map that does not open without a network, a stand-in map that follows
// the recording, and the G-sensor window docked with the recording's samples.
// The card's headers come before Qt's, whose "slots" keyword would hit a
// member of that name.
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "support/PrivateStateHome.h"
#include "support/TestCard.h"

#include "app/gsensor/CGSensor.h"
#include "app/layout/ControlIds.h"
#include "app/main/CZRPLAYDlg.h"
#include "app/main/GpsPanel.h"
#include "app/main/MapWindowControl.h"
#include "platform/OwnerMessages.h"
#include "platform/UserNotice.h"
#include "platform/qt/OwnerMessageEvent.h"
#include "platform/qt/QtOsdCanvas.h"
#include "playback/ZR.h"
#include "strings/UiLanguage.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <filesystem>
#include <optional>
#include <gtest/gtest.h>

#include "StandInMap.h"
#include "VideoViewSupport.h"
#include "controls/CColorListCtrl.h"
#include "controls/grid/CGridCtrl.h"
#include "support/AppTestSupport.h"
#include "support/MainWindowOnScreen.h"

using namespace app;
using app::test::MapStandIn;

namespace {

using videoview_test::ServeUntil;

zrcam::RecordingPlan Plan()
{
    zrcam::RecordingPlan plan;
    plan.seconds = 2;
    plan.fps = 5;
    return plan;  // with its GPS track and G-sensor samples
}

// The main window on a large offscreen screen over the test's card, its map
// made by `map`; OPEN's source dialog is cancelled, the toolbox reports a
// changed card.
class Window {
public:
    explicit Window(MapStandIn& map)
    {
        SetUiLanguage(1033);
        MainWindowParts parts = app::test::StandInMapParts(map);
        // Answers at once in place of a modal dialog, which would hold the test up. OPEN therefore
        // runs its cancelled path.
        parts.sourceDialog = [](CZRPLAYDlg&, SourceSelection&, ControllerSlots&) { return int(QDialog::Rejected); };
        // The true result is what makes the toolbox click reset the map in the playback test.
        parts.toolbox = [](CZRPLAYDlg&) { return true; };
        dialog = apptest::ShowMainWindow(std::move(parts));
    }
    ~Window() { apptest::CloseMainWindow(dialog); }
    std::unique_ptr<CZRPLAYDlg> dialog;
};

// The card, the notices and the map belong to the fixture, so they outlive the Window that each
// test holds as a local.
class MainWindowGps : public testing::Test {
protected:
    void SetUp() override
    {
        zrtest::PrivateStateHome();
        platform::QtOsdCanvas::Install();
        // Notices are collected instead of shown, so a test can compare their text or require that
        // there were none.
        platform::SetNoticeHandler(
            [this](const std::string& text, const std::string&, platform::NoticeIcon) { notices.push_back(text); });
        zrcam::CardImageOptions o;
        // 3 GiB, that is 3221225472 bytes. The ull suffix matters, as the shifted value does not
        // fit a 32-bit int.
        o.bytes = 3ull << 30;
        card = std::make_unique<testsupport::TestCard>(o);
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // a card.
        ASSERT_TRUE(card->Ready()) << card->Why();
        apptest::WriteSlot(*card, 1, Plan());
    }
    // The handler captures the fixture and has to be removed before the fixture is destroyed.
    void TearDown() override { platform::SetNoticeHandler({}); }

    std::unique_ptr<testsupport::TestCard> card;
    std::vector<std::string> notices;
    MapStandIn map;
};

TEST_F(MainWindowGps, WithoutANetworkTheMapSaysSoAndThePanelShowsThePlayingRecording)
{
    // Set before the window exists, so it already holds when the map command asks for a map.
    map.network = false;
    Window w(map);
    CZRPLAYDlg& d = *w.dialog;
    // Clip indexes start at 0, so this means the card's one recording was found.
    ASSERT_EQ(d.LastClipIndex(), 0);
    GpsPanel& panel = *d.Gps();
    EXPECT_EQ(panel.PanelShown(), GpsPanel::kHide) << "neither map nor ShowInfo in the settings";

    d.OnToolButton(kIdMapBtn);
    // Counts the maps created. Without a network the command gives up before making one.
    EXPECT_EQ(map.made, 0);
    EXPECT_EQ(d.MapWindow(), nullptr);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "GPS error: Network is not connected!!");
    EXPECT_EQ(panel.PanelShown(), GpsPanel::kShow) << "the panel stays shown";

    ASSERT_TRUE(ServeUntil([&] { return ZR_IsOpen(d.Player()); })) << "the first recording opens";
    ZR_Play(d.Player());
    ASSERT_TRUE(ServeUntil([&] { return panel.FixShown(); }));
    // Playback is stopped before the values are compared with fixed texts.
    ZR_Stop(d.Player());
    // The trailing blanks are part of the text the panel sets, so they have to match too.
    EXPECT_EQ(panel.Longitude().GetText().toStdString(), "13.3777 E      ");
    EXPECT_EQ(panel.Latitude().GetText().toStdString().substr(0, 6), "52.516");
    EXPECT_EQ(panel.Speed().GetText().toStdString(), "50.0                   ");
    EXPECT_EQ(panel.CompassShown(), 1) << "45 degrees is north-east";
    videoview_test::SaveShot(d.grab().toImage(), "MainWindowGpsPanel.png");

    // The mph button, then the next value in mph.
    d.OnToolButton(kIdMph);
    EXPECT_TRUE(panel.Mph());
    // Chosen to differ from the recording in each value shown. The speed of 40.0 km/h is 24.86
    // mph, shown as 24.9, and the heading of 300 degrees is nearest to 315, which is 7 on the
    // scale where 45 degrees is 1.
    const _GpsValEntry entry{7, 1, 25.0519, 121.5284, 40.0, 300.0};
    // The event queue takes ownership of the event, hence the bare new. The entry travels as a
    // copied payload.
    QApplication::postEvent(&d,
                            new platform::OwnerMessageEvent({WM_GPS_DATA, 0, 0, platform::OwnerEvent::Copy(&entry)}));
    // The compass showed 1 until now, so 7 proves that the new entry has arrived.
    ASSERT_TRUE(ServeUntil([&] { return panel.CompassShown() == 7; }));
    EXPECT_EQ(panel.Longitude().GetText().toStdString(), "121.5284 E      ");
    EXPECT_EQ(panel.Speed().GetText().toStdString(), "24.9                   ");
    // A payload that is no GPS entry changes nothing.
    QApplication::postEvent(&d, new platform::OwnerMessageEvent({WM_GPS_DATA, 0, 0, {1, 2, 3}}));
    // There is no change to wait for here, so the queue is simply run through once before looking.
    QApplication::processEvents();
    EXPECT_EQ(panel.Longitude().GetText().toStdString(), "121.5284 E      ");

    // The next map command only hides the panel.
    d.OnToolButton(kIdMapBtn);
    EXPECT_EQ(panel.PanelShown(), GpsPanel::kHide);
    // Still the one notice from the first command: hiding the panel did not try the map again.
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(MainWindowGps, AnOpenMapFollowsThePlayingRecordingAndItsCloseBoxClosesIt)
{
    Window w(map);
    CZRPLAYDlg& d = *w.dialog;
    d.OnToolButton(kIdMapBtn);
    ASSERT_EQ(map.made, 1);
    ASSERT_NE(d.MapWindow(), nullptr);
    EXPECT_TRUE(d.MapWindow()->isVisible());
    EXPECT_TRUE(d.Layout().IsEnabled(kIdMapWindow));
    // The map's geometry is relative to its parent, so while docked it can be tested against the
    // window's own rectangle.
    EXPECT_TRUE(d.rect().contains(d.MapWindow()->geometry())) << "docked in the window";
    ASSERT_TRUE(ServeUntil([&] { return ZR_IsOpen(d.Player()); })) << "the first recording opens";
    ZR_Play(d.Player());
    // Any count above zero will do, as how many updates arrive depends on the timing of playback.
    ASSERT_TRUE(ServeUntil([&] { return map.updates > 0; }));
    ZR_Stop(d.Player());
    videoview_test::SaveShot(d.grab().toImage(), "MainWindowMapDocked.png");

    // The message stands for the map's close box. It is queued, so the map is gone only after
    // events have been served, which the next line waits for.
    QApplication::postEvent(&d, new platform::OwnerMessageEvent({WM_MAP_CLOSED, 0, 0, {}}));
    ASSERT_TRUE(ServeUntil([&] { return d.MapWindow() == nullptr; }));
    EXPECT_FALSE(d.Layout().IsEnabled(kIdMapWindow));
    EXPECT_EQ(d.Gps()->PanelShown(), GpsPanel::kHide);
    EXPECT_TRUE(notices.empty());
}

TEST_F(MainWindowGps, TheGSensorWindowOpensDockedWithTheRecordingsSamples)
{
    Window w(map);
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 0);
    const int samples = int(zrcam::GSensorFor(Plan()).size());
    // Shared by the first opening and the reopening. The window is passed in because reopening
    // follows a moment when GSensor() was null.
    auto expectDockedWithSamples = [&](CGSensor* g) {
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->isVisible());
        EXPECT_FALSE(g->isWindow()) << "docked";
        EXPECT_TRUE(d.Layout().IsEnabled(kIdGSensorWindow));
        EXPECT_TRUE(d.rect().contains(g->geometry()));
        // The drawn count can lag behind the stored samples, so it is waited for. The stored count
        // is compared afterwards.
        EXPECT_TRUE(ServeUntil([&] { return g->Series().ShownCount() == samples; }));
        EXPECT_EQ(g->Series().SampleCount(), samples);
    };
    // Open from the start (the setting's default), fed as the recording opened.
    expectDockedWithSamples(d.GSensor());
    videoview_test::SaveShot(d.grab().toImage(), "MainWindowGSensorDocked.png");

    // Its close box closes it through the G-sensor command.
    d.GSensor()->close();
    ASSERT_TRUE(ServeUntil([&] { return d.GSensor() == nullptr; }));
    EXPECT_FALSE(d.Layout().IsEnabled(kIdGSensorWindow));

    // Opened again, it draws the recording from the window's copies.
    d.OnToolButton(kIdGSensorBtn);
    expectDockedWithSamples(d.GSensor());
}

TEST_F(MainWindowGps, PlaybackClicksAndOpeningsTellTheOpenMap)
{
    // Two recordings in one group, then one of another group.
    zrcam::RecordingPlan second = Plan(), third = Plan();
    second.time = {24, 5, 17, 8, 30, 2};
    third.time = {24, 5, 17, 9, 0, 0};
    // The other group number puts this recording into the second row of the group list.
    third.group = 2;
    apptest::WriteSlot(*card, 2, second);
    apptest::WriteSlot(*card, 3, third);
    Window w(map);
    CZRPLAYDlg& d = *w.dialog;
    // Three recordings, counted from 0. They were written before the window was built, so it finds
    // them all at start.
    ASSERT_EQ(d.LastClipIndex(), 2);
    d.OnToolButton(kIdMapBtn);
    ASSERT_NE(d.MapWindow(), nullptr);
    ASSERT_TRUE(ServeUntil([&] { return ZR_IsOpen(d.Player()); }));

    using Calls = std::vector<std::string>;
    // Returns what one action told the map. The log is cleared first and returned as a copy, so
    // calls from earlier steps do not mix in. Nothing is served after the action, so the calls
    // must come while it runs.
    const auto told = [&](const std::function<void()>& action) {
        map.calls.clear();
        action();
        return map.calls;
    };
    const auto click = [&](int id) {
        QWidget* b = d.Control(id);
        // A hidden or disabled button would ignore the click and yield an empty log, so this
        // condition is checked first.
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << id;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    };
    auto& grid = *static_cast<controls::CGridCtrl*>(d.Control(kIdGrid));
    auto& list = *static_cast<controls::CColorListCtrl*>(d.Control(kIdGroupList));
    const auto clickGroup = [&](int row) {
        // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and
        // not to the list itself.
        const QRect r = list.visualItemRect(list.topLevelItem(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
    };

    // The same button is clicked twice: the first click starts playback and the second pauses it.
    // The order of these steps matters, since each starts from the state the last one left.
    EXPECT_EQ(told([&] { click(kIdPlay); }), Calls{"reset"}) << "play";
    EXPECT_EQ(told([&] { click(kIdPlay); }), Calls{"pause"});
    EXPECT_EQ(told([&] { click(kIdStop); }), (Calls{"reset", "stop"}));
    EXPECT_EQ(told([&] { apptest::ClickGridLine(grid, 2); }), (Calls{"reset", "Createline"})) << "a grid line";
    EXPECT_EQ(d.CurrentClip(), 2);
    // Closed here so that the next step can show a reopening, which marks the position instead of
    // drawing a line.
    click(kIdMapBtn);
    ASSERT_EQ(d.MapWindow(), nullptr);
    EXPECT_EQ(told([&] { click(kIdMapBtn); }), Calls{"mark"}) << "reopened on the last recording of a trip";
    ASSERT_NE(d.MapWindow(), nullptr);
    EXPECT_EQ(told([&] { d.OnPlayNext(2); }), (Calls{"mark", "Createline"})) << "into the next group";
    EXPECT_EQ(told([&] { clickGroup(0); }), (Calls{"reset", "Createline"})) << "a group row";
    // The first group holds clips 0 and 1, and a click on its row goes to the later one.
    EXPECT_EQ(d.CurrentClip(), 1);
    EXPECT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(told([&] { clickGroup(1); }), (Calls{"reset", "Createline"}));
    EXPECT_EQ(list.selectedItems().size(), 1);
    // Delivered by a direct call rather than posted, so the reset is in the log when the action
    // returns.
    EXPECT_EQ(told([&] { d.OnOwnerMessage(platform::OwnerEvent{WM_GPS_CLEAR, 0, 0, {}}); }), Calls{"reset"});
    EXPECT_EQ(told([&] { click(kIdToolbox); }), Calls{"reset"}) << "the toolbox changed the card";
    EXPECT_EQ(told([&] { d.OnBnClickedOpen(); }), (Calls{"reset", "Createline"})) << "OPEN, cancelled";
    EXPECT_NE(d.MapWindow(), nullptr);
    EXPECT_TRUE(notices.empty());
}

TEST_F(MainWindowGps, AClosedSourceClearsTheValuesEvenWithAValueWaitingAndALanguageRetitlesTheCaption)
{
    Window w(map);
    CZRPLAYDlg& d = *w.dialog;
    d.OnToolButton(kIdMapBtn);
    GpsPanel& panel = *d.Gps();
    const _GpsValEntry entry{7, 1, 25.0519, 121.5284, 40.0, 300.0};
    // Handled within the call, so the fix can be checked without serving events.
    d.OnOwnerMessage(platform::OwnerEvent{WM_GPS_DATA, 0, 0, platform::OwnerEvent::Copy(&entry)});
    ASSERT_TRUE(panel.FixShown());
    // One more value still in the queue as the source goes.
    QApplication::postEvent(&d,
                            new platform::OwnerMessageEvent({WM_GPS_DATA, 0, 0, platform::OwnerEvent::Copy(&entry)}));
    // The queued value must not bring the old position back: the panel has to be blank once this
    // returns.
    d.OnSourceClosed();
    // A cleared value is a single blank, not an empty text.
    for (const controls::COverlayText* value : {&panel.Longitude(), &panel.Latitude(), &panel.Speed()})
        EXPECT_EQ(value->GetText(), " ");
    EXPECT_FALSE(panel.FixShown());

    // The language is set first, because the reload that follows fetches the texts for the
    // language then in force.
    SetUiLanguage(1031);
    d.ReloadUiTexts();
    EXPECT_EQ(panel.SpeedCaption()->text(), "Geschwindigkeit: ");
    SetUiLanguage(1033);
    d.ReloadUiTexts();
    EXPECT_EQ(panel.SpeedCaption()->text(), "Speed : ");
}

// A card job with the map open: the map pauses before it, and each step of
// its progress resets the map.
TEST_F(MainWindowGps, ACardJobPausesTheMapAndItsProgressResetsIt)
{
    Window w(map);
    CZRPLAYDlg& d = *w.dialog;
    const std::string folder = testing::TempDir() + "mainwindow-gps-kml/";
    // Removed first, so that files from an earlier run do not remain in the output folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    SettingsPrompts prompts;
    // Passes the settings' notices on to the fixture's handler, so the check for no notices at the
    // end covers them too.
    prompts.notice = [](const std::string& text, const std::string& caption, platform::NoticeIcon icon) {
        platform::ShowNotice(text, caption, icon);
    };
    prompts.chooseFolder = [&](const std::string&, const std::string&) -> std::optional<std::string> { return folder; };
    // Replaces the settings with new ones over the same file, so that the folder question is
    // answered without a dialog.
    d.Settings() = AppSettings(d.Settings().File(), prompts);
    d.OnToolButton(kIdMapBtn);
    ASSERT_NE(d.MapWindow(), nullptr);
    // Ticks the first group, which holds the one recording the job is to work on.
    static_cast<controls::CColorListCtrl*>(d.Control(kIdGroupList))->SetCheck(0, true);
    // Opening the map has already logged calls of its own.
    map.calls.clear();
    d.OnToolButton(kIdKml);
    // The job is still running when the command returns, so its end has to be waited for.
    ASSERT_TRUE(d.JobBusy());
    ASSERT_TRUE(ServeUntil([&] { return !d.JobBusy(); }));
    EXPECT_EQ(d.JobProgress(), 100);
    // The job's two steps: before its one file and after it.
    EXPECT_EQ(map.calls, (std::vector<std::string>{"pause", "reset", "reset"}));
    EXPECT_TRUE(notices.empty());
}

TEST_F(MainWindowGps, TheGSensorWindowTakesEveryNewDisplaySize)
{
    Window w(map);
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_NE(d.GSensor(), nullptr);
    const int samples = int(zrcam::GSensorFor(Plan()).size());
    ASSERT_TRUE(ServeUntil([&] { return d.GSensor()->Series().ShownCount() == samples; }));
    EXPECT_EQ(d.GSensor()->LayoutMode(), 2) << "opened by the set-up, before any size was given";

    // Each switch hands the new index over and the docked window follows the view's width.
    for (const int index : {4, 5, 4}) {
        // The window starts at index 5, so the first switch leads to 4 and each further one
        // changes over.
        d.OnDisplaySize();
        ASSERT_EQ(d.Layout().ViewSizeIndex(), index);
        CGSensor& g = *d.GSensor();
        EXPECT_EQ(g.LayoutMode(), index);
        EXPECT_FALSE(g.isWindow()) << "still docked";
        // At index 4 this is 848 - 3 = 845, at index 5 it is 640 - 3 = 637.
        EXPECT_EQ(g.width(), d.Control(kIdView1)->width() - 3);
        // The cast keeps the division from being cut to whole pixels per sample.
        EXPECT_DOUBLE_EQ(g.Series().XScale(), double(g.width()) / samples) << "the curves spread over the new width";
    }
    videoview_test::SaveShot(d.grab().toImage(), "MainWindowGSensorIndex4.png");

    // Opened at a size, it starts with that size's mode.
    d.OnToolButton(kIdGSensorBtn);
    ASSERT_EQ(d.GSensor(), nullptr);
    d.OnToolButton(kIdGSensorBtn);
    ASSERT_NE(d.GSensor(), nullptr);
    EXPECT_EQ(d.GSensor()->LayoutMode(), 4);
}

// The cursor of a playing recording, in the docked window and in the same
// window floating after the dock toggle (button 1123).
TEST_F(MainWindowGps, TheGSensorCursorFollowsPlaybackDockedAndFloating)
{
    Window w(map);
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_NE(d.GSensor(), nullptr);
    ASSERT_TRUE(ServeUntil([&] { return ZR_IsOpen(d.Player()); }));
    // Run once docked and once floating. It fetches the window anew and measures from the cursor's
    // present place, so neither run depends on where the other ended.
    const auto cursorMoves = [&](const char* where) {
        CGSensor& g = *d.GSensor();
        const int before = g.CursorX();
        ZR_Play(d.Player());
        // Asks for a clear advance: from 0 the cursor must pass 40, from 100 it must pass 120.
        EXPECT_TRUE(ServeUntil([&] { return g.CursorX() > std::max(before, 20) + 20; })) << where;
        // Paused, with the remaining events handled, so that the cursor does not move between the
        // grab and the pixel test.
        ZR_Pause(d.Player());
        QApplication::processEvents();
        const QImage image = g.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Looks at the image in the cursor's own column, so the drawn line has to agree with the
        // position reported.
        EXPECT_EQ(controls::FromQRgb(image.pixel(g.CursorX(), 45)), CGSensor::kCursorColour) << where;
        videoview_test::SaveShot(image, QStringLiteral("GSensorCursor-%1.png").arg(QString::fromUtf8(where)));
    };
    EXPECT_FALSE(d.GSensor()->isWindow());
    cursorMoves("docked");

    d.OnToolButton(kIdDockGSensor);
    CGSensor& g = *d.GSensor();
    ASSERT_TRUE(g.isWindow()) << "floating";
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(g.width(), d.Control(kIdView1)->width() - 3);
    // The floating run starts from a stop instead of resuming the pause that ended the docked one.
    ZR_Stop(d.Player());
    cursorMoves("floating");

    d.OnToolButton(kIdDockGSensor);
    EXPECT_FALSE(d.GSensor()->isWindow()) << "docked again";
}

}  // namespace
