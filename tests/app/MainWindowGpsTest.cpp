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
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "StandInMap.h"
#include "VideoViewSupport.h"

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

// The main window on a large offscreen screen over a card of one recording,
// its map made by `map`.
class Window {
public:
    explicit Window(MapStandIn& map)
    {
        SetUiLanguage(1033);
        MainWindowParts parts = DefaultMainWindowParts();
        parts.mapServices = app::test::StandInMapServices(map);
        const QRect screen(0, 0, 1920, 1080);
        controls::CVxSkinDialog::SetScreenSizeSource([screen] { return screen.size(); });
        dialog = std::make_unique<CZRPLAYDlg>(parts);
        dialog->Layout().SetScreen(screen);
        dialog->OnInitDialog();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    ~Window()
    {
        dialog.reset();
        controls::CVxSkinDialog::SetScreenSizeSource({});
    }
    std::unique_ptr<CZRPLAYDlg> dialog;
};

class MainWindowGps : public testing::Test {
protected:
    void SetUp() override
    {
        zrtest::PrivateStateHome();
        platform::QtOsdCanvas::Install();
        platform::SetNoticeHandler(
            [this](const std::string& text, const std::string&, platform::NoticeIcon) { notices.push_back(text); });
        zrcam::CardImageOptions o;
        o.bytes = 3ull << 30;
        card = std::make_unique<testsupport::TestCard>(o);
        ASSERT_TRUE(card->Ready()) << card->Why();
        const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(Plan());
        ASSERT_TRUE(layout.error.empty()) << layout.error;
        ASSERT_EQ(zrcam::WriteRecording(card->ImagePath(), zrfs::SlotStart(card->Volume(), 1), layout), 0);
    }
    void TearDown() override { platform::SetNoticeHandler({}); }

    std::unique_ptr<testsupport::TestCard> card;
    std::vector<std::string> notices;
    MapStandIn map;
};

TEST_F(MainWindowGps, WithoutANetworkTheMapSaysSoAndThePanelShowsThePlayingRecording)
{
    map.network = false;
    Window w(map);
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 0);
    GpsPanel& panel = *d.Gps();
    EXPECT_EQ(panel.PanelShown(), GpsPanel::kHide) << "neither map nor ShowInfo in the settings";

    d.OnToolButton(kIdMapBtn);
    EXPECT_EQ(map.made, 0);
    EXPECT_EQ(d.MapWindow(), nullptr);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "GPS error: Network is not connected!!");
    EXPECT_EQ(panel.PanelShown(), GpsPanel::kShow) << "the panel stays shown";

    ASSERT_TRUE(ServeUntil([&] { return ZR_IsOpen(d.Player()); })) << "the first recording opens";
    ZR_Play(d.Player());
    ASSERT_TRUE(ServeUntil([&] { return panel.FixShown(); }));
    ZR_Stop(d.Player());
    EXPECT_EQ(panel.Longitude().GetText().toStdString(), "13.3777 E      ");
    EXPECT_EQ(panel.Latitude().GetText().toStdString().substr(0, 6), "52.516");
    EXPECT_EQ(panel.Speed().GetText().toStdString(), "50.0                   ");
    EXPECT_EQ(panel.CompassShown(), 2) << "45 degrees is east";
    videoview_test::SaveShot(d.grab().toImage(), "MainWindowGpsPanel.png");

    // The mph button, then the next value in mph.
    d.OnToolButton(kIdMph);
    EXPECT_TRUE(panel.Mph());
    const _GpsValEntry entry{7, 1, 25.0519, 121.5284, 40.0, 300.0};
    QApplication::postEvent(&d,
                            new platform::OwnerMessageEvent({WM_GPS_DATA, 0, 0, platform::OwnerEvent::Copy(&entry)}));
    ASSERT_TRUE(ServeUntil([&] { return panel.CompassShown() == 7; }));
    EXPECT_EQ(panel.Longitude().GetText().toStdString(), "121.5284 E      ");
    EXPECT_EQ(panel.Speed().GetText().toStdString(), "24.9                   ");
    // A payload that is no GPS entry changes nothing.
    QApplication::postEvent(&d, new platform::OwnerMessageEvent({WM_GPS_DATA, 0, 0, {1, 2, 3}}));
    QApplication::processEvents();
    EXPECT_EQ(panel.Longitude().GetText().toStdString(), "121.5284 E      ");

    // The next map command only hides the panel.
    d.OnToolButton(kIdMapBtn);
    EXPECT_EQ(panel.PanelShown(), GpsPanel::kHide);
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
    EXPECT_TRUE(d.rect().contains(d.MapWindow()->geometry())) << "docked in the window";
    ASSERT_TRUE(ServeUntil([&] { return ZR_IsOpen(d.Player()); })) << "the first recording opens";
    ZR_Play(d.Player());
    ASSERT_TRUE(ServeUntil([&] { return map.updates > 0; }));
    ZR_Stop(d.Player());
    videoview_test::SaveShot(d.grab().toImage(), "MainWindowMapDocked.png");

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
    auto expectDockedWithSamples = [&](CGSensor* g) {
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->isVisible());
        EXPECT_FALSE(g->isWindow()) << "docked";
        EXPECT_TRUE(d.Layout().IsEnabled(kIdGSensorWindow));
        EXPECT_TRUE(d.rect().contains(g->geometry()));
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
        d.OnDisplaySize();
        ASSERT_EQ(d.Layout().ViewSizeIndex(), index);
        CGSensor& g = *d.GSensor();
        EXPECT_EQ(g.LayoutMode(), index);
        EXPECT_FALSE(g.isWindow()) << "still docked";
        EXPECT_EQ(g.width(), d.Control(kIdView1)->width() - 3);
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
    const auto cursorMoves = [&](const char* where) {
        CGSensor& g = *d.GSensor();
        const int before = g.CursorX();
        ZR_Play(d.Player());
        EXPECT_TRUE(ServeUntil([&] { return g.CursorX() > std::max(before, 20) + 20; })) << where;
        ZR_Pause(d.Player());
        QApplication::processEvents();
        const QImage image = g.grab().toImage().convertToFormat(QImage::Format_RGB32);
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
    ZR_Stop(d.Player());
    cursorMoves("floating");

    d.OnToolButton(kIdDockGSensor);
    EXPECT_FALSE(d.GSensor()->isWindow()) << "docked again";
}

}  // namespace
