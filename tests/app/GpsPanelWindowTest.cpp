// The GPS panel on the skinned main window, fed with the GPS values that the
// player sends while zrcam recordings on a card play: the coordinates and the
// speed in both units, the fix pictures, the compass turning with the heading
// (pixels against the compass bitmaps), and an emptied panel.
#include <gtest/gtest.h>

// The card's headers first: one of their fields is named like a Qt keyword macro.
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "support/TestCard.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "GpsPanelWindowSupport.h"
#include "controls/CVxSkinDialog.h"
#include "controls/SkinBitmaps.h"
#include "controls/base/FontSubstitutes.h"
#include "platform/OwnerMessages.h"
#include "playback/ZR.h"
#include "strings/UiLanguage.h"
#include "support/FakeVideoWindow.h"
#include "support/PrivateStateHome.h"
#include "support/RecordingOwnerSink.h"

namespace {

using app::GpsPanel;
using controls::COLORREF;
using zrtest::PanelWindow;

// What is written into one recording; the tests below hold the texts and pictures expected from
// it.
struct Trip {
    double latitude;
    double longitude;
    double heading;
    // Rounding to knots shifts the value slightly: 40 km/h is stored as 21.6 knots and comes back
    // as 40.0032, which still prints as 40.0.
    double speed;  // km/h; the card holds knots with one decimal
    bool gps;
};

// One recording each: the four quarters of the world, four compass pictures,
// and one recording without a track.
constexpr Trip kTrips[] = {
    {25.0519, 121.5284, 30, 40, true},    // north-east
    {-33.8688, -70.6693, 100, 72, true},  // east
    {52.5163, 13.3777, 200, 46.5, true},  // south
    {40.7128, -74.0060, 300, 90, true},   // north-west
    {0, 0, 0, 0, false},
};
// Sets the number of slots written, the file count that the card must report and the number of
// items played.
constexpr int kTripCount = int(std::size(kTrips));

// The first GPS value the player sent for each recording as it played.
class PlayedGps {
public:
    // Writes all recordings to a test card and then plays them. Failures are kept as text in
    // m_why, because a fatal gtest assertion cannot be used in a constructor; the fixture's SetUp
    // turns that text into a test failure.
    PlayedGps()
    {
        zrtest::PrivateStateHome();
        m_card = std::make_unique<testsupport::TestCard>();
        if (!m_card->Ready()) {
            m_why = m_card->Why();
            return;
        }
        // Slots count from 1 and trips from 0, hence the slot - 1 below.
        for (uint32_t slot = 1; slot <= uint32_t(kTripCount); ++slot) {
            const Trip& t = kTrips[slot - 1];
            zrcam::RecordingPlan plan;
            plan.width = 160;
            plan.height = 120;
            plan.seconds = 1;
            // The last field gives the recordings the seconds 5, 10, 15, 20 and 25, so no two
            // share a time.
            plan.time = {24, 5, 17, 8, 30, uint8_t(slot * 5)};
            plan.gps = t.gps;
            plan.latitude = t.latitude;
            plan.longitude = t.longitude;
            plan.headingDeg = t.heading;
            plan.speedKmh = t.speed;
            const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
            // The write is tried only if the slot could be built. When the write itself fails,
            // layout.error is empty and the reason ends after the slot number.
            if (!layout.error.empty() ||
                zrcam::WriteRecording(m_card->ImagePath(), zrfs::SlotStart(m_card->Volume(), slot), layout) != 0) {
                m_why = "recording " + std::to_string(slot) + ": " + layout.error;
                return;
            }
        }
        Play();
    }
    // The player goes before the source, the card and the control it was created from. Members are
    // destroyed only after this body, so the owner sink, both video windows and the test card
    // still exist while these calls run.
    ~PlayedGps()
    {
        ZR_Stop(m_player);
        ZR_Close(m_player);
        ZR_DestroyPlayer(m_player);
        ZR_CloseSource(m_ctrl);
        ZR_CloseCard();
        ZR_DestroyCtrl(m_ctrl);
    }

    const std::string& Why() const { return m_why; }
    // The index is not checked. It holds for every trip only when Why() is empty, because a failed
    // Play leaves fewer messages.
    const platform::OwnerEvent& Message(int trip) const { return m_messages[size_t(trip)]; }

private:
    // Plays each list item until its first GPS message arrives. List item n is taken to be trip n,
    // so the list must come in slot order.
    void Play()
    {
        m_ctrl = ZR_CreateCtrl();
        ZR_SetOwner(m_ctrl, &m_owner);
        ZR_SetVideoWindows(m_ctrl, &m_window1, &m_window2);
        m_player = ZR_CreatePlayer(m_ctrl);
        // The calls report success differently: this one returns 1, ZR_OpenCard returns 0, and
        // ZR_LoadFileList returns the number of files.
        if (ZR_OpenSource(m_ctrl, ("car2://" + std::to_string(m_card->Number())).c_str()) != 1) {
            m_why = "source";
            return;
        }
        ZR_SetSourceType(m_player, 2);
        const std::string drive = std::string(1, m_card->Letter()) + ":";
        if (ZR_OpenCard(drive.c_str(), u"") != 0 || ZR_LoadFileList(m_player, nullptr) != kTripCount) {
            m_why = "card";
            return;
        }
        for (int item = 0; item < kTripCount; ++item) {
            // Without this, a GPS message left over from the previous recording would satisfy the
            // wait below and be stored for the wrong trip.
            m_owner.Clear();
            ZR_OpenListItem(m_player, item);
            m_owner.WaitFor(WM_PLAY_LENGTH_APPLY);
            ZR_Play(m_player);
            const bool sent = m_owner.WaitFor(WM_GPS_DATA);
            // Stopped before the result is looked at, so the player is halted on the failure path
            // too.
            ZR_Stop(m_player);
            if (!sent) {
                m_why = "no GPS message for recording " + std::to_string(item);
                return;
            }
            // A playing recording may send several GPS messages. Taking the first and leaving the
            // loop adds one message per recording, which keeps the vector's index equal to the
            // trip number.
            for (const auto& e : m_owner.Entries())
                if (e.event.message == WM_GPS_DATA) {
                    m_messages.push_back(e.event);
                    break;
                }
        }
    }

    std::unique_ptr<testsupport::TestCard> m_card;
    zrtest::RecordingOwnerSink m_owner;
    FakeVideoWindow m_window1, m_window2;
    ZRCtrl* m_ctrl = nullptr;
    MediaPlayCtrl* m_player = nullptr;
    std::vector<platform::OwnerEvent> m_messages;
    // Empty means that every recording was written, played and heard from.
    std::string m_why;
};

// Pixels of compass picture `index` that are not see-through and differ in the shot.
int CompassMismatches(const QImage& shot, int index)
{
    const QImage bitmap = controls::LoadSkinBitmap(GpsPanel::kCompassBitmap + unsigned(index));
    // Pixels in this colour let the background through, so they say nothing about which picture is
    // drawn and are skipped.
    const QRgb key = controls::ToQColor(controls::CTransStatic::kTransparent).rgb();
    int off = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb b = bitmap.pixel(x, y);
            // 658, 11 is the compass's top left corner in the window, as the placement test
            // checks; if the compass moves, both must change. The mask drops the alpha byte, which
            // may differ between bitmap and shot.
            if ((b & 0xFFFFFF) != (key & 0xFFFFFF) && (shot.pixel(658 + x, 11 + y) & 0xFFFFFF) != (b & 0xFFFFFF))
                ++off;
        }
    return off;
}

// Compares the sum of the three channel differences, not each one: with tolerance 60, differences
// of 20, 20 and 19 are near, while 20, 20 and 20 are not.
bool Near(const QColor& c, const QColor& want, int tolerance)
{
    return std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) <
           tolerance;
}

// Pixels within `area` of the shot near `colour` (text edges are blended)
// where the skin's own background is not.
int PixelsNear(const QImage& shot, const QRect& area, COLORREF colour)
{
    // Composed once and shared by all calls. The size has to cover the areas asked for, because
    // both images are read at the same coordinates.
    static const QImage background =
        controls::CVxSkinDialog::ComposeBackground(controls::LoadSkinBitmap(148), QSize(936, 752));
    const QColor want = controls::ToQColor(colour);
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence the <= in both
    // loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += Near(shot.pixelColor(x, y), want, 60) && !Near(background.pixelColor(x, y), want, 60);
    return n;
}

// Where a value is drawn, in the window.
QRect InWindow(const GpsPanel& panel, const controls::COverlayText& value)
{
    // The value's rectangle is relative to the text layer, so the layer's position is added. The
    // last row and column are trimmed, while the top left corner stays exact for the placement
    // test.
    return value.Rect().translated(panel.TextLayer()->pos()).adjusted(0, 0, -1, -1);
}

void SaveShot(const QImage& image, const char* name)
{
    // QImage::save creates no directories, so the path is made first. The outcome of saving is not
    // checked: the pictures are for looking at, not part of a test's result.
    QDir().mkpath(QStringLiteral(ZRPLAY_SHOT_DIR));
    image.save(QStringLiteral(ZRPLAY_SHOT_DIR "/") + QLatin1String(name));
}

// Recordings are written and played once for the whole suite. Each test then builds its own
// PanelWindow and feeds it the stored messages, so no panel state passes from one test to the
// next.
class GpsPanelWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        controls::InstallFontSubstitutes();
        SetUiLanguage(1033);
        s_played = std::make_unique<PlayedGps>();
    }
    // Shuts the player down at the end of the suite instead of leaving it to static destruction at
    // program exit.
    static void TearDownTestSuite() { s_played.reset(); }
    // A fatal failure here keeps the test body from running, so Played() never reads past the end
    // of an incomplete message list.
    void SetUp() override { ASSERT_TRUE(s_played->Why().empty()) << s_played->Why(); }

    static const platform::OwnerEvent& Played(int trip) { return s_played->Message(trip); }

    static inline std::unique_ptr<PlayedGps> s_played;
};

TEST_F(GpsPanelWindow, PlacedFromTheLayoutRecordAndStartsWithoutAFix)
{
    PanelWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.dialog));
    GpsPanel& p = *w.panel;
    // Both fix pictures share one rectangle, so visibility alone decides which one is seen.
    EXPECT_EQ(p.NoFixPicture()->geometry(), QRect(200, 12, 36, 24));
    EXPECT_EQ(p.FixPicture()->geometry(), QRect(200, 12, 36, 24));
    EXPECT_EQ(p.Compass()->geometry(), QRect(658, 11, 36, 24));
    EXPECT_EQ(p.SpeedCaption()->geometry(), QRect(406, 20, 60, 16));
    EXPECT_EQ(p.SpeedCaption()->text(), "Speed : ");
    EXPECT_EQ(InWindow(p, p.Longitude()).topLeft(), QPoint(246, 20));
    EXPECT_EQ(InWindow(p, p.Latitude()).topLeft(), QPoint(326, 20));
    EXPECT_EQ(InWindow(p, p.Speed()).topLeft(), QPoint(466, 20));
    // The x lies right of the speed value, 466 + 50 = 516. It is kept in the shared layout record,
    // from which the layout places the unit buttons.
    EXPECT_EQ(w.layout.Ui().m_ptBtn[7].x, 516);
    EXPECT_EQ(w.mph->pos(), QPoint(516, 19));
    EXPECT_TRUE(w.mph->isVisible()) << "km/h shown: the button offers mph";
    EXPECT_FALSE(w.kmh->isVisible());

    EXPECT_TRUE(p.NoFixPicture()->isVisible());
    EXPECT_FALSE(p.FixPicture()->isVisible());
    EXPECT_EQ(p.Longitude().GetText(), "-");
    EXPECT_EQ(p.Latitude().GetText(), "-");
    EXPECT_EQ(p.Speed().GetText(), "    -    ");
    // South is the picture before any heading has arrived.
    EXPECT_EQ(p.CompassShown(), app::kCompassSouth);
    const QImage shot = w.Shot();
    EXPECT_EQ(CompassMismatches(shot, app::kCompassSouth), 0);
    EXPECT_GT(PixelsNear(shot, InWindow(p, p.Longitude()), GpsPanel::kNoValueColour), 0) << "a grey hyphen";
}

TEST_F(GpsPanelWindow, PlayedValuesShowTheirCoordinatesAndSpeedInBothUnits)
{
    PanelWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.dialog));
    GpsPanel& p = *w.panel;
    struct Want {
        const char* longitude;
        const char* latitude;
        const char* kmh;
        const char* mph;
    };
    const Want wants[] = {
        {"121.5284 E      ", "25.0519 N        ", "40.0                   ", "24.9                   "},
        {"-70.6693 W      ", "-33.8688 S        ", "72.0                   ", "44.8                   "},
        {"13.3777 E      ", "52.5163 N        ", "46.5                   ", "28.9                   "},
        {"-74.0060 W      ", "40.7128 N        ", "90.0                   ", "55.9                   "},
    };
    // Only the first four trips have a position; the fifth is covered by its own test.
    for (int trip = 0; trip < 4; ++trip) {
        SCOPED_TRACE(trip);
        w.Feed(Played(trip));
        EXPECT_EQ(p.Longitude().GetText().toStdString(), wants[trip].longitude);
        EXPECT_EQ(p.Latitude().GetText().toStdString(), wants[trip].latitude);
        EXPECT_EQ(p.Speed().GetText().toStdString(), wants[trip].kmh);
        EXPECT_TRUE(p.FixShown());
        EXPECT_TRUE(p.FixPicture()->isVisible());
        EXPECT_FALSE(p.NoFixPicture()->isVisible());
        const QImage shot = w.Shot();
        // The texts were compared above; this proves that they were also painted, in the colour
        // for real values.
        for (const controls::COverlayText* value : {&p.Longitude(), &p.Latitude(), &p.Speed()})
            EXPECT_GT(PixelsNear(shot, InWindow(p, *value), GpsPanel::kValueColour), 3) << "orange text";
        if (trip == 0)
            SaveShot(shot.copy(0, 0, 720, 44), "gps_panel_fix.png");
    }

    // The unit button on view switches; the text already shown stays until the next value.
    p.OnSpeedMph();
    EXPECT_TRUE(p.Mph());
    EXPECT_FALSE(w.mph->isVisible());
    EXPECT_TRUE(w.kmh->isVisible()) << "mph shown: the button offers km/h";
    EXPECT_EQ(p.Speed().GetText().toStdString(), wants[3].kmh);
    for (int trip = 0; trip < 4; ++trip) {
        // The same message again, now converted on arrival: 40.0032 km/h reads 24.9 mph.
        w.Feed(Played(trip));
        EXPECT_EQ(p.Speed().GetText().toStdString(), wants[trip].mph) << trip;
    }
    SaveShot(w.Shot().copy(0, 0, 720, 44), "gps_panel_mph.png");
    p.OnSpeedMph();  // already in mph: nothing changes
    EXPECT_TRUE(w.kmh->isVisible());
    p.OnSpeedKmh();
    EXPECT_FALSE(p.Mph());
    EXPECT_TRUE(w.mph->isVisible());
    EXPECT_FALSE(w.kmh->isVisible());
}

TEST_F(GpsPanelWindow, CompassTurnsWithTheHeading)
{
    PanelWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.dialog));
    const int wants[] = {1, 2, 4, 7};  // NE, E, S, NW
    for (int trip = 0; trip < 4; ++trip) {
        w.Feed(Played(trip));
        EXPECT_EQ(w.panel->CompassShown(), wants[trip]) << trip;
        const QImage shot = w.Shot();
        EXPECT_EQ(CompassMismatches(shot, wants[trip]), 0) << "trip " << trip;
        // A match with the wanted picture proves something only if the others clearly differ, so
        // each must be off by more than 10 pixels.
        for (int other = 0; other < app::kCompassPictures; ++other)
            if (other != wants[trip])
                EXPECT_GT(CompassMismatches(shot, other), 10) << "trip " << trip << " picture " << other;
    }
}

TEST_F(GpsPanelWindow, RecordingWithoutATrackShowsNoFixAndTheCompassStillFollows)
{
    PanelWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.dialog));
    GpsPanel& p = *w.panel;
    // A fix goes in first, so the hyphens below must replace real values and are not just the
    // starting state.
    w.Feed(Played(1));
    ASSERT_TRUE(p.FixShown());
    const auto none = app::GpsEntryOf(Played(4));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->valid, 0);
    w.Feed(Played(4));
    EXPECT_EQ(p.Longitude().GetText(), "-");
    EXPECT_EQ(p.Latitude().GetText(), "-");
    EXPECT_EQ(p.Speed().GetText(), "    -    ");
    EXPECT_FALSE(p.FixShown());
    EXPECT_TRUE(p.NoFixPicture()->isVisible());
    // The expected picture comes from the message's own heading, because the heading survives a
    // missing fix while position and speed do not.
    EXPECT_EQ(p.CompassShown(), app::CompassIndex(none->heading));
    const QImage shot = w.Shot();
    EXPECT_EQ(PixelsNear(shot, InWindow(p, p.Speed()), GpsPanel::kValueColour), 0) << "no orange left";
    EXPECT_GT(PixelsNear(shot, InWindow(p, p.Speed()), GpsPanel::kNoValueColour), 0);

    // A valid entry whose fields say "no position" reads the same.
    _GpsValEntry zero{};
    zero.valid = 1;
    zero.heading = 200;
    // Trip 0 restores a fix and, with heading 30, picture 1. The zero entry must then undo the fix
    // and turn the compass to 4 for heading 200.
    w.Feed(Played(0));
    p.OnGpsData(zero);
    EXPECT_EQ(p.Speed().GetText(), "    -    ");
    EXPECT_FALSE(p.FixShown());
    EXPECT_EQ(p.CompassShown(), 4);
}

TEST_F(GpsPanelWindow, LongitudeZeroAloneIsAHyphenInTheFixState)
{
    PanelWindow w;
    GpsPanel& p = *w.panel;
    // Latitude 51.4779, longitude 0, speed 12. The hyphen is chosen for each value by itself,
    // while the latitude alone is enough here to keep the fix and the speed.
    p.OnGpsData(_GpsValEntry{0, 1, 51.4779, 0, 12, 0});
    EXPECT_EQ(p.Longitude().GetText(), "-");
    EXPECT_EQ(p.Latitude().GetText(), "51.4779 N        ");
    EXPECT_EQ(p.Speed().GetText(), "12.0                   ");
    EXPECT_TRUE(p.FixShown());
}

TEST_F(GpsPanelWindow, WithoutTheGpsInfoFlagTheTextsAndCompassStay)
{
    PanelWindow w;
    GpsPanel& p = *w.panel;
    w.Feed(Played(0));
    p.ShowGpsPanel(GpsPanel::kHide);
    EXPECT_EQ(p.GpsInfo(), 0);
    EXPECT_FALSE(p.Compass()->isVisible());
    EXPECT_FALSE(p.SpeedCaption()->isVisible());
    EXPECT_FALSE(p.NoFixPicture()->isVisible());
    EXPECT_FALSE(p.FixPicture()->isVisible());
    EXPECT_FALSE(w.mph->isVisible());
    EXPECT_FALSE(w.kmh->isVisible());
    // Trip 2 would give 13.3777 and picture 4. A hidden panel ignores it, so the longitude and the
    // picture of trip 0 remain.
    w.Feed(Played(2));
    EXPECT_EQ(p.Longitude().GetText().toStdString(), "121.5284 E      ");
    EXPECT_EQ(p.CompassShown(), 1);
    const QImage shot = w.Shot();
    // The text object still holds its string, so only the pixels can show that it is not drawn.
    EXPECT_EQ(PixelsNear(shot, InWindow(p, p.Longitude()), GpsPanel::kValueColour), 0) << "nothing painted";
}

TEST_F(GpsPanelWindow, ClosedSourceEmptiesTheValues)
{
    PanelWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.dialog));
    GpsPanel& p = *w.panel;
    w.Feed(Played(3));
    ASSERT_TRUE(p.FixShown());
    p.ClearValues();
    // A single space, unlike the hyphen of a missing fix: an emptied panel shows neither orange
    // nor grey.
    for (const controls::COverlayText* value : {&p.Longitude(), &p.Latitude(), &p.Speed()})
        EXPECT_EQ(value->GetText(), " ");
    EXPECT_FALSE(p.FixShown());
    EXPECT_TRUE(p.NoFixPicture()->isVisible());
    const QImage shot = w.Shot();
    for (const controls::COverlayText* value : {&p.Longitude(), &p.Latitude(), &p.Speed()})
        EXPECT_EQ(PixelsNear(shot, InWindow(p, *value), GpsPanel::kValueColour), 0);
    // (The speed's rectangle reaches under the unit button, which has grey of its own.)
    for (const controls::COverlayText* value : {&p.Longitude(), &p.Latitude()})
        EXPECT_EQ(PixelsNear(shot, InWindow(p, *value), GpsPanel::kNoValueColour), 0);
}

}  // namespace
