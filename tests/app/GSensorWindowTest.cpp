// The G-sensor window on the offscreen platform, fed as the main window feeds it:
// with the header and samples the player sends for zrcam recordings on a card,
// and with the play positions of a real playback.
#include <gtest/gtest.h>

// The card's headers first: one of their fields is named like a Qt keyword macro.
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "support/TestCard.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/gsensor/CGSensor.h"
#include "controls/SkinBitmaps.h"
#include "controls/base/FontSubstitutes.h"
#include "controls/base/SysColors.h"
#include "platform/OwnerMessages.h"
#include "playback/ZR.h"
#include "support/FakeVideoWindow.h"
#include "support/PrivateStateHome.h"
#include "support/RecordingOwnerSink.h"

namespace {

using app::CGSensor;
using controls::COLORREF;
using controls::RGB;

constexpr COLORREF kBackground = RGB(20, 20, 40);
constexpr COLORREF kRed = CGSensor::kAxisColours[0];
constexpr COLORREF kGreen = CGSensor::kAxisColours[1];
constexpr COLORREF kBlue = CGSensor::kAxisColours[2];
constexpr int kDockedWidth = 848;
constexpr int kDockedHeight = 54;

// What the player sent for one recording.
struct GSensorFeed {
    GSensorHeader header{};
    std::vector<uint8_t> block;

    int Count() const { return int(block.size() / sizeof(GSensorSample)); }
    GSensorSample Sample(int i) const
    {
        GSensorSample s;
        std::memcpy(&s, block.data() + size_t(i) * sizeof s, sizeof s);
        return s;
    }
};

// The y at which a raw value must be drawn: 64 raw units a pixel, at most 16 off the baseline.
int YOf(int16_t raw, int baseline) { return int(baseline - std::clamp(raw / 64.0, -16.0, 16.0)); }

COLORREF Px(const QImage& image, int x, int y) { return controls::FromQRgb(image.pixel(x, y)); }

bool Contains(COLORREF pixel, COLORREF colour) { return (pixel & colour) == colour; }

void Save(const QImage& image, const char* name)
{
    QDir().mkpath(QStringLiteral(ZRPLAY_SHOT_DIR));
    image.save(QStringLiteral(ZRPLAY_SHOT_DIR "/") + name);
}

// A card with two recordings: 9 s (270 samples, drawn whole at 848 pixels) and
// 12 s (360 samples, drawn around the play position), read through the engine;
// and two more of 9 s whose G-sensor blocks are damaged.
class GSensorWindow : public testing::Test {
protected:
    static constexpr uint32_t kRecordings = 4;

    static void SetUpTestSuite()
    {
        controls::InstallFontSubstitutes();
        zrtest::PrivateStateHome();
        s_card = std::make_unique<testsupport::TestCard>();
        ASSERT_TRUE(s_card->Ready()) << s_card->Why();
        const int seconds[] = {9, 12, 9, 9};
        for (uint32_t slot = 1; slot <= kRecordings; ++slot) {
            zrcam::RecordingPlan plan;
            plan.width = 320;
            plan.height = 240;
            plan.seconds = seconds[slot - 1];
            plan.time = {24, 5, 17, 8, uint8_t(30 + slot), 0};
            const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
            ASSERT_TRUE(layout.error.empty()) << layout.error;
            ASSERT_EQ(zrcam::WriteRecording(s_card->ImagePath(), zrfs::SlotStart(s_card->Volume(), slot), layout), 0);
        }
        // Damaged G-sensor blocks: the size field of slot 3 claims the whole
        // block (the 270 samples and zeros after them), that of slot 4 more
        // than the block can hold.
        const uint32_t claims[] = {uint32_t(zrfs::kSideBlockSize - 8), uint32_t(zrfs::kSideBlockSize)};
        for (uint32_t slot = 3; slot <= 4; ++slot)
            s_card->Patch(zrfs::SlotStart(s_card->Volume(), slot) + zrfs::kGSensorBlock + 4, &claims[slot - 3], 4);
        s_engine = std::make_unique<Engine>();
        s_engine->Open(*s_card);
    }
    static void TearDownTestSuite()
    {
        s_engine.reset();
        s_card.reset();
    }

    // The engine as the main window sets it up for a card.
    struct Engine {
        Engine()
        {
            ctrl = ZR_CreateCtrl();
            ZR_SetOwner(ctrl, &owner);
            ZR_SetVideoWindows(ctrl, &window1, &window2);
            player = ZR_CreatePlayer(ctrl);
        }
        ~Engine()
        {
            ZR_Stop(player);
            ZR_Close(player);
            ZR_DestroyPlayer(player);
            ZR_CloseSource(ctrl);
            ZR_CloseCard();
            ZR_DestroyCtrl(ctrl);
        }
        void Open(const testsupport::TestCard& card)
        {
            ASSERT_EQ(ZR_OpenSource(ctrl, ("car2://" + std::to_string(card.Number())).c_str()), 1);
            ZR_SetSourceType(player, 2);
            const std::string drive = std::string(1, card.Letter()) + ":";
            ASSERT_EQ(ZR_OpenCard(drive.c_str(), u""), 0);
            ASSERT_EQ(ZR_LoadFileList(player, nullptr), int(kRecordings));
            for (int item = 0; item < int(kRecordings); ++item)
                feeds[item] = Load(item);
        }
        // Opens a recording and takes the G-sensor messages of its opening.
        GSensorFeed Load(int item)
        {
            owner.Clear();
            EXPECT_EQ(ZR_OpenListItem(player, item), 0);
            EXPECT_TRUE(owner.WaitFor(WM_PLAY_LENGTH_APPLY));
            GSensorFeed feed;
            for (const auto& e : owner.Entries()) {
                if (e.event.message == WM_GSENSOR_INFO && e.event.payload.size() == sizeof feed.header)
                    std::memcpy(&feed.header, e.event.payload.data(), sizeof feed.header);
                if (e.event.message == WM_GSENSOR_DATA)
                    feed.block = e.event.payload;
            }
            return feed;
        }

        zrtest::RecordingOwnerSink owner;
        FakeVideoWindow window1, window2;
        ZRCtrl* ctrl = nullptr;
        MediaPlayCtrl* player = nullptr;
        GSensorFeed feeds[kRecordings];
    };

    const GSensorFeed& Feed(int item) { return s_engine->feeds[item]; }

    // A docked-size window fed as the main window does at a recording's opening.
    std::unique_ptr<CGSensor> Window(const GSensorFeed& feed, int width = kDockedWidth, int height = kDockedHeight)
    {
        auto w = std::make_unique<CGSensor>(nullptr, &m_sink, kBackground);
        w->resize(width, height);
        w->SetGSensorInfo(feed.header);
        w->SetGSensorData(feed.block.data(), feed.block.size());
        w->PrepareGraph();  // the length applied
        return w;
    }

    static QImage Shot(CGSensor& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Each sample's point of the whole series: Z (drawn last) in its colour, Y
    // in its own or under Z, X in its own or under Y or Z.
    static void ExpectWholeCurves(const QImage& image, const GSensorFeed& feed, int baseline)
    {
        const double scale = double(image.width()) / feed.Count();
        int checked = 0;
        for (int i = 0; i < feed.Count(); ++i) {
            const int x = int(20 + i * scale);
            if (x >= image.width())
                break;
            const GSensorSample s = feed.Sample(i);
            const COLORREF z = Px(image, x, YOf(s.z, baseline));
            const COLORREF y = Px(image, x, YOf(s.y, baseline));
            const COLORREF xx = Px(image, x, YOf(s.x, baseline));
            EXPECT_EQ(z, kBlue) << "Z of sample " << i;
            EXPECT_TRUE(y == kGreen || y == kBlue) << "Y of sample " << i << ": " << std::hex << y;
            EXPECT_TRUE(xx == kRed || xx == kGreen || xx == kBlue) << "X of sample " << i << ": " << std::hex << xx;
            ++checked;
        }
        EXPECT_GT(checked, feed.Count() * 9 / 10);
    }

    // The rows below every curve point hold only the background and the cursor column.
    static void ExpectQuietBelowCurves(const QImage& image, const GSensorFeed& feed, int baseline, int cursorX)
    {
        int lowest = 0;
        for (int i = 0; i < feed.Count(); ++i) {
            const GSensorSample s = feed.Sample(i);
            lowest = std::max({lowest, YOf(s.x, baseline), YOf(s.y, baseline), YOf(s.z, baseline)});
        }
        ASSERT_LT(lowest + 1, image.height());
        for (int y = lowest + 1; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool cursor = x == cursorX && y > app::kValueRowHeight && y <= app::kCursorBottom;
                ASSERT_EQ(Px(image, x, y), cursor ? CGSensor::kCursorColour : kBackground) << x << "," << y;
            }
    }

    zrtest::RecordingOwnerSink m_sink;
    static std::unique_ptr<testsupport::TestCard> s_card;
    static std::unique_ptr<Engine> s_engine;
};

std::unique_ptr<testsupport::TestCard> GSensorWindow::s_card;
std::unique_ptr<GSensorWindow::Engine> GSensorWindow::s_engine;

TEST_F(GSensorWindow, EngineSendsOneSampleAFrame)
{
    EXPECT_EQ(Feed(0).Count(), 270);
    EXPECT_EQ(Feed(1).Count(), 360);
    EXPECT_EQ(Feed(0).header.size, Feed(0).block.size());
    EXPECT_EQ(Feed(0).Sample(269).index, 269);
}

TEST_F(GSensorWindow, WholeRecordingIsDrawnWhereItsSamplesAre)
{
    auto w = Window(Feed(0));
    ASSERT_GE(w->Series().XScale(), 3.0);
    const QImage image = Shot(*w);
    Save(image, "gsensor_docked_whole.png");
    ExpectWholeCurves(image, Feed(0), 34);
    ExpectQuietBelowCurves(image, Feed(0), 34, -1);
}

TEST_F(GSensorWindow, CursorFollowsThePlayPosition)
{
    auto w = Window(Feed(0));
    const double scale = w->Series().XScale();
    Engine& e = *s_engine;
    e.Load(0);
    e.owner.Clear();
    ASSERT_FALSE(ZR_Play(e.player)) << "false: a recording is open";
    ASSERT_TRUE(e.owner.WaitFor(WM_PLAY_POSITION, 12));
    const auto played = e.owner.Entries();
    ZR_Stop(e.player);
    std::vector<int> frames;
    for (const auto& m : played)
        if (m.event.message == WM_PLAY_POSITION)
            frames.push_back(int(m.event.lParam));
    ASSERT_GT(frames.back(), frames.front()) << "the position moved on";
    ASSERT_GE(frames.size(), 12u);

    QImage text;
    for (int f : frames) {
        const double x = 20 + f * scale;  // where the frame's sample is drawn
        w->SetGSensorCursor(x, f);
        EXPECT_EQ(w->CursorX(), int(x));
        const QImage image = Shot(*w);
        int yellow = 0;
        for (int c = 0; c < image.width(); ++c)
            yellow += Px(image, c, 45) == CGSensor::kCursorColour;
        EXPECT_EQ(yellow, f * scale > 0 ? 1 : 0) << "frame " << f;
        if (f > 0) {
            EXPECT_EQ(Px(image, int(x), 45), CGSensor::kCursorColour) << "frame " << f;
        }
        text = image.copy(0, 0, image.width(), app::kValueRowHeight);
    }
    // The text shows the last frame's values; a fresh window with them set shows the same row.
    auto again = Window(Feed(0));
    again->SetGSensorCursor(20, frames.back());
    EXPECT_EQ(Shot(*again).copy(0, 0, kDockedWidth, app::kValueRowHeight), text);
    again->SetGSensorCursor(20, 0);
    EXPECT_NE(Shot(*again).copy(0, 0, kDockedWidth, app::kValueRowHeight), text) << "another frame, other values";
}

TEST_F(GSensorWindow, DenseRecordingIsDrawnAroundTheCursor)
{
    auto w = Window(Feed(1));
    ASSERT_LT(w->Series().XScale(), 3.0);
    const int at = 180;
    w->SetGSensorCursor(424, at);
    const QImage image = Shot(*w);
    Save(image, "gsensor_docked_dense.png");
    for (int k = -130; k <= 130; k += 10) {
        const int x = 424 + 3 * k;
        const GSensorSample s = Feed(1).Sample(at + k);
        EXPECT_TRUE(Contains(Px(image, x, YOf(s.x, 34)), kRed)) << "X of sample " << at + k;
        EXPECT_TRUE(Contains(Px(image, x, YOf(s.y, 34)), kGreen)) << "Y of sample " << at + k;
        EXPECT_TRUE(Contains(Px(image, x, YOf(s.z, 34)), kBlue)) << "Z of sample " << at + k;
    }
    ExpectQuietBelowCurves(image, Feed(1), 34, 424);
}

TEST_F(GSensorWindow, ResizingRemakesTheBitmap)
{
    auto w = Window(Feed(0));
    Shot(*w);
    EXPECT_EQ(w->Bitmap().size(), QSize(1280, kDockedHeight));
    w->resize(1500, 120);
    const QImage image = Shot(*w);
    Save(image, "gsensor_floating_resized.png");
    EXPECT_EQ(w->Bitmap().size(), QSize(1500, 120));
    EXPECT_NEAR(w->Series().XScale(), 1500.0 / 270, 1e-9);
    ExpectWholeCurves(image, Feed(0), 120 / 2 + 7);
    // The ruler reaches the right edge: its tick row under the value text.
    const QImage ruler = controls::LoadSkinBitmap(CGSensor::kRulerBitmap);
    EXPECT_EQ(image.pixel(1499, 15 + ruler.height() - 1) & 0xFFFFFF, ruler.pixel(100, ruler.height() - 1) & 0xFFFFFF);

    // Too small to draw anything sensible: no crash, and the bitmap still covers it.
    for (const QSize size : {QSize(10, 5), QSize(1, 1), QSize(3000, 2)}) {
        w->resize(size);
        Shot(*w);
        EXPECT_GE(w->Bitmap().width(), size.width());
        EXPECT_EQ(w->Bitmap().height(), size.height());
    }
}

TEST_F(GSensorWindow, HeaderClaimingMoreThanTheBlockHoldsDrawsOnlyWhatIsThere)
{
    const QImage honest = Shot(*Window(Feed(0)));
    GSensorFeed claims = Feed(0);
    claims.header.size = 100000;
    EXPECT_EQ(Shot(*Window(claims)), honest) << "the block's samples, nothing beyond";

    GSensorFeed cut = Feed(0);
    cut.block.resize(100 * sizeof(GSensorSample));  // 270 announced, 100 held
    auto w = Window(cut);
    EXPECT_EQ(w->Series().ShownCount(), 100);
    ExpectWholeCurves(Shot(*w), cut, 34);
}

// A card block whose size field claims its whole 32 KiB: the engine hands over
// what the block holds, the 270 samples and the zeros after them, and the
// graph draws exactly that. The zeros end the series at frame 0, so no play
// position lies inside it: the cursor stays on the first entry and the curves
// run from the cursor on.
TEST_F(GSensorWindow, CardBlockClaimingItsWholeSpaceDrawsWhatTheBlockHolds)
{
    const GSensorFeed& claims = Feed(2);
    ASSERT_EQ(claims.block.size(), size_t(zrfs::kSideBlockSize - 8));
    EXPECT_EQ(claims.header.size, claims.block.size());
    auto w = Window(claims, 1280);
    const int count = int(claims.block.size() / sizeof(GSensorSample));
    EXPECT_EQ(w->Series().ShownCount(), count);
    ASSERT_LT(w->Series().XScale(), 3.0);

    const int cursorX = 21;
    for (const int frame : {100, 269, 5000}) {
        w->SetGSensorCursor(cursorX, frame);
        EXPECT_EQ(w->Series().CursorIndex(), 0) << "frame " << frame;
        const QImage image = Shot(*w);
        for (int k = 0; k < 270; k += 10) {
            const int x = cursorX + 3 * k;
            const GSensorSample s = claims.Sample(k);
            EXPECT_TRUE(Contains(Px(image, x, YOf(s.x, 34)), kRed)) << "X of sample " << k;
            EXPECT_TRUE(Contains(Px(image, x, YOf(s.y, 34)), kGreen)) << "Y of sample " << k;
            EXPECT_TRUE(Contains(Px(image, x, YOf(s.z, 34)), kBlue)) << "Z of sample " << k;
        }
        // The zeros after the samples: all three curves on the baseline.
        for (int k = 271; cursorX + 3 * k + 6 < 1280; k += 7)
            EXPECT_EQ(Px(image, cursorX + 3 * k, 34), RGB(255, 255, 255)) << "sample " << k;
        ExpectQuietBelowCurves(image, claims, 34, cursorX);
        if (frame == 100)
            Save(image, "gsensor_claims_whole_block.png");
    }
}

// A size field claiming more than the block can hold: the engine sends a header
// without samples, and the graph shows the ruler alone.
TEST_F(GSensorWindow, CardBlockClaimingMoreThanItsSpaceShowsNoCurves)
{
    const GSensorFeed& claims = Feed(3);
    EXPECT_EQ(claims.header.size, 0u);
    EXPECT_TRUE(claims.block.empty());
    auto w = Window(Feed(0));
    w->SetGSensorCursor(300, 100);
    w->SetGSensorInfo(claims.header);
    w->SetGSensorData(claims.block.data(), claims.block.size());
    w->PrepareGraph();
    EXPECT_EQ(w->Series().ShownCount(), 0);
    EXPECT_EQ(Shot(*w).copy(0, 15, kDockedWidth, kDockedHeight - 15),
              Shot(*Window({})).copy(0, 15, kDockedWidth, kDockedHeight - 15));
}

TEST_F(GSensorWindow, HeaderWithoutSamplesLeavesTheRulerAlone)
{
    auto w = Window(Feed(0));
    w->SetGSensorCursor(300, 100);
    w->SetGSensorInfo({0, 3, 3, 3});
    const QImage image = Shot(*w);
    Save(image, "gsensor_docked_empty.png");
    EXPECT_EQ(w->Series().ShownCount(), 0);
    const auto none = Window({});
    EXPECT_EQ(image.copy(0, 15, kDockedWidth, kDockedHeight - 15),
              Shot(*none).copy(0, 15, kDockedWidth, kDockedHeight - 15));
    for (int y = 15; y < kDockedHeight; ++y)
        for (int x = 0; x < kDockedWidth; ++x)
            ASSERT_NE(Px(image, x, y), CGSensor::kCursorColour) << "no cursor without samples";
}

TEST_F(GSensorWindow, BackgroundColourComesFromItsOwnerOrTheSystem)
{
    auto w = Window(Feed(0));
    EXPECT_EQ(Px(Shot(*w), 2, 52), kBackground);
    w->SetBkColor(RGB(0, 0, 90));
    EXPECT_EQ(Px(Shot(*w), 2, 52), RGB(0, 0, 90));
    w->SetBkColor(CGSensor::kDefaultColour);
    EXPECT_EQ(Px(Shot(*w), 2, 52), controls::GetSysColor(controls::COLOR_BTNFACE));
}

TEST_F(GSensorWindow, LayoutModeZeroRaisesTheBaseline)
{
    auto w = Window(Feed(0));
    w->SetLayoutMode(0);
    ExpectWholeCurves(Shot(*w), Feed(0), 22);
}

TEST_F(GSensorWindow, CloseBoxOnlyTellsTheOwner)
{
    auto w = Window(Feed(0));
    w->show();
    EXPECT_FALSE(w->close()) << "the window stays";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(m_sink.Count(WM_GSENSOR_CLOSED), 1);
    const platform::OwnerEvent sent = m_sink.Last();
    EXPECT_EQ(sent.wParam, 0u);
    EXPECT_EQ(sent.lParam, 0);
}

TEST_F(GSensorWindow, DoubleClickStaysInTheWindow)
{
    struct Parent : QWidget {
        int doubleClicks = 0;
        void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
    } parent;
    parent.resize(kDockedWidth, 200);
    CGSensor w(&parent, &m_sink, kBackground);
    w.setGeometry(0, 100, kDockedWidth, kDockedHeight);
    parent.show();
    QTest::mouseDClick(&w, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(parent.doubleClicks, 0);
}

}  // namespace
