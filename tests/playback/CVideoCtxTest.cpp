/*
 * Drives the video channel from a JPEG frame to the blit recorded by a fake window. Most tests
 * share a fixture in which the owner holds the settings and the sizes the channel reports back,
 * the window supplies the client and screen size, and the sink collects the posted messages.
 * Attach must come before a frame can be drawn; RenderFrame then gives 0 for a picture shown and 1
 * for a frame refused or skipped. One test also compares a reduced decode with a full decode made
 * by FFmpeg directly.
 */
#include "playback/CVideoCtx.h"

#include <gtest/gtest.h>

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include "support/ParamName.h"

#include "support/PrintRect.h"

#include <condition_variable>
#include <ostream>
#include <string>
#include <thread>

#include "platform/Trace.h"
#include "platform/OwnerMessages.h"
#include "playback/_GpsValEntry.h"
#include "support/FakeVideoWindow.h"
#include "support/JpegMaker.h"
#include "support/RecordingOwnerSink.h"

using platform::Rect;

namespace {

// Wraps the bytes without copying them: the frame points into the caller's vector, which must
// outlive the render. The cast is needed because fdata is a pointer to non-const data.
_frame_t FrameOf(const std::vector<uint8_t>& bytes, uint32_t frameNo = 7)
{
    _frame_t f{};
    f.fdata = const_cast<uint8_t*>(bytes.data());
    f.fsize = int32_t(bytes.size());
    f.ftype = ft_mjpeg;
    f.frame_no = frameNo;
    return f;
}

class VideoChannel : public testing::Test {
protected:
    void SetUp() override
    {
        m_owner.SetOwner(&m_sink);
        ASSERT_TRUE(m_video.Attach(&m_window));
    }

    int Render(const std::vector<uint8_t>& jpeg, uint32_t frameNo = 7)
    {
        // The frame structure dies when this helper returns, so whatever a later Repaint needs
        // must have been kept by the channel itself.
        const _frame_t f = FrameOf(jpeg, frameNo);
        return m_video.RenderFrame(&f);
    }

    // Members are destroyed in reverse order, so the channel goes first and never outlives the
    // window, owner or sink it was given.
    zrtest::RecordingOwnerSink m_sink;
    VideoChannelOwner m_owner;
    FakeVideoWindow m_window;
    CVideoCtx m_video{&m_owner};
};

// ---- the picture's place in the window

struct Fit {
    const char* name;
    int width, height;
    Rect client;
    uint8_t aspect;
    // In the same coordinates as the client rectangle, not relative to it. For 720p in {100, 100,
    // 900, 700} the picture is 800 × 450, the bars are (600 - 450) / 2 = 75, and the target runs
    // from 100 + 75 = 175 to 625.
    Rect target;
    // In these rows the scaled size is the target's, limited in each direction to the picture's
    // own: 1280 × 480 with an 800 × 600 target gives 800 × 480.
    int swsWidth, swsHeight;
    Rect blitSrc;  // windowed, one camera or two: the picture is never enlarged
};

// Known shapes are centred in the client area. 640 × 480 in 1000 × 600 is 600 × 4 / 3 = 800 wide,
// leaving 100 on each side; 720 × 576 takes 600 × 5 / 4 = 750 of 800, leaving 25; 720 × 480 in 600
// × 600 is 600 × 2 / 3 = 400 high, leaving 100 above and below. The two-camera row and the odd
// size fill the client area.
const Fit kFits[] = {
    {"720p in 800x600: 75-pixel bars",
     1280,
     720,
     {100, 100, 900, 700},
     aspect_1280x720,
     {100, 175, 900, 625},
     800,
     450,
     {0, 0, 800, 450}},
    {"640x480 in 1000x600: 100-pixel bars",
     640,
     480,
     {0, 0, 1000, 600},
     aspect_640x480,
     {100, 0, 900, 600},
     640,
     480,
     {0, 0, 630, 480}},
    {"two cameras keep the client area",
     1280,
     480,
     {0, 0, 800, 600},
     aspect_1280x480,
     {0, 0, 800, 600},
     800,
     480,
     {0, 0, 800, 600}},
    {"720x576 narrowed to 5:4",
     720,
     576,
     {100, 100, 900, 700},
     aspect_720x576,
     {125, 100, 875, 700},
     720,
     576,
     {0, 0, 630, 480}},
    {"720x480 letterboxed to 3:2",
     720,
     480,
     {0, 0, 600, 600},
     aspect_720x480,
     {0, 100, 600, 500},
     600,
     400,
     {0, 0, 600, 480}},
    {"odd size: the client area",
     320,
     240,
     {0, 0, 800, 600},
     aspect_other,
     {0, 0, 800, 600},
     320,
     240,
     {0, 0, 800, 600}},
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const Fit& f, std::ostream* os) { *os << f.name; }

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class VideoChannelFit : public VideoChannel, public testing::WithParamInterface<Fit> {};

TEST_P(VideoChannelFit, TargetScaledAndDisplaySize)
{
    const Fit& c = GetParam();
    m_window.client = c.client;
    ASSERT_EQ(Render(test::MakeCameraPattern(c.width, c.height, false)), 0);
    EXPECT_EQ(m_video.aspect, c.aspect);
    EXPECT_EQ(m_video.target, c.target);
    EXPECT_EQ(m_owner.sws_width, c.swsWidth);
    EXPECT_EQ(m_owner.sws_height, c.swsHeight);
    // The size reported outward stays the picture's even where the scaled one is smaller: 1280 ×
    // 720 against 800 × 450 in the first row.
    EXPECT_EQ(m_owner.out_width, c.width);
    EXPECT_EQ(m_owner.out_height, c.height);
    ASSERT_EQ(m_window.shown.size(), 1u);
    EXPECT_EQ(m_window.shown[0].src, c.blitSrc);
}

// Row names hold spaces and colons, which GoogleTest does not accept in a test name, so RowName
// supplies the name instead.
INSTANTIATE_TEST_SUITE_P(Sizes, VideoChannelFit, testing::ValuesIn(kFits),
                         [](const auto& info) { return test::RowName(info); });

TEST_F(VideoChannel, ScalesTheCamerasIntoTheSurface)
{
    m_window.client = {0, 0, 1280, 480};
    ASSERT_EQ(Render(test::MakeCameraPattern(1280, 480, true)), 0);
    const platform::Surface* s = m_video.surface.Get();
    ASSERT_NE(s, nullptr);
    // Steps from row to row by the pitch in bytes, since a row may be longer than the picture is
    // wide, and masks off the top byte, which carries no colour.
    auto at = [s](int x, int y) {
        return reinterpret_cast<const uint32_t*>(s->Bits() + size_t(y) * s->Pitch())[x] & 0xFFFFFF;
    };
    // Window and picture have the same size, so surface coordinates are picture coordinates: x =
    // 320 and x = 960 are the middles of the two cameras' 640-pixel halves. Near leaves room for
    // what JPEG coding does to flat colours.
    EXPECT_TRUE(test::Near(at(320, 100), test::kCam1Top));
    EXPECT_TRUE(test::Near(at(320, 400), test::kCam1Bottom));
    EXPECT_TRUE(test::Near(at(960, 100), test::kCam2Top));
    EXPECT_TRUE(test::Near(at(960, 400), test::kCam2Bottom));
    EXPECT_EQ(at(1300, 100), 0u);  // beyond the scaled picture the surface stays black
}

TEST_F(VideoChannel, TheTurnFlagAndChannelModeReachTheBlit)
{
    const auto jpeg = test::MakeCameraPattern(1280, 480, true);
    m_window.client = {0, 0, 1280, 480};
    m_owner.SetRotate180(1);
    m_owner.SetChannelMode(mode_channel2);
    ASSERT_EQ(Render(jpeg), 0);
    ASSERT_EQ(m_window.shown.size(), 1u);
    EXPECT_TRUE(m_window.shown[0].rotate);
    EXPECT_EQ(m_window.shown[0].src, (Rect{640, 0, 1280, 480}));
    // A single camera is centred: 317 columns stay free on the left and 1280 - 963 = 317 on the
    // right.
    EXPECT_EQ(m_window.shown[0].dest, (Rect{317, 0, 963, 480}));

    // A changed mode clears the window once before its first blit.
    const int clears = m_window.clears;
    ASSERT_EQ(Render(jpeg), 0);
    EXPECT_EQ(m_window.clears, clears);
    m_owner.SetChannelMode(mode_both);
    m_owner.SetRotate180(0);
    ASSERT_EQ(Render(jpeg), 0);
    EXPECT_EQ(m_window.clears, clears + 1);
    EXPECT_FALSE(m_window.shown.back().rotate);
}

TEST_F(VideoChannel, ALargeWindowShowsOnlyThePicture)
{
    // The window is larger than the picture both ways, so the source must stop at the picture's
    // edge, 1280 × 480, or 640 × 480 for one camera, and not take the client's size.
    m_window.client = {300, 100, 1900, 1000};  // 1600 × 900, away from the origin
    ASSERT_EQ(Render(test::MakeCameraPattern(1280, 480, true)), 0);
    EXPECT_EQ(m_window.shown.back().src, (Rect{0, 0, 1280, 480}));
    m_owner.SetChannelMode(mode_channel1);
    ASSERT_EQ(Render(test::MakeCameraPattern(1280, 480, true)), 0);
    EXPECT_EQ(m_window.shown.back().src, (Rect{0, 0, 640, 480}));
}

TEST_F(VideoChannel, FullScreenUsesTheDecodedPicture)
{
    m_window.screen = {1024, 768};
    // The client area lies two pixels inside the 1024 × 768 screen on each side and still has to
    // count as full screen.
    m_window.client = {2, 2, 1022, 766};
    ASSERT_TRUE(m_video.Attach(&m_window));
    m_owner.SetChannelMode(mode_channel2);
    m_owner.SetKeepAspect(1);
    // The channel made its surface for the first screen; a full-screen picture
    // fits in it.
    ASSERT_EQ(Render(test::MakeCameraPattern(1280, 480, true)), 0);
    // In full screen the target is the decoded size, while the scaled picture covers the whole
    // screen. The second camera is then the right half of that scaled picture, from column 1024 /
    // 2 = 512.
    EXPECT_EQ(m_video.target, (Rect{0, 0, 1280, 480}));
    EXPECT_EQ(m_owner.sws_width, 1024);
    EXPECT_EQ(m_owner.sws_height, 768);
    EXPECT_EQ(m_window.shown.back().src, (Rect{512, 0, 1024, 768}));
    EXPECT_EQ(m_window.shown.back().dest, (Rect{2, 2, 1022, 766}));
}

// ---- the scaler lasts while nothing changes

TEST_F(VideoChannel, TheScalerIsRemadeOnlyWhenSizeOrSnapshotAsks)
{
    int remade = 0;
    platform::SetTraceListener([&](std::string_view line) {
        // Remakes are counted by the text of a trace line, so a change to that wording in the
        // channel stops the count here.
        if (line.find("if (!Init_FFM_Buf())") != std::string_view::npos)
            ++remade;
    });
    const auto jpeg = test::MakeCameraPattern(640, 480, false);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Render(jpeg), 0);
    EXPECT_EQ(remade, 1);
    m_window.client = {0, 0, 800, 600};  // moved, same size
    ASSERT_EQ(Render(jpeg), 0);
    EXPECT_EQ(remade, 1);
    m_window.client = {0, 0, 700, 600};
    ASSERT_EQ(Render(jpeg), 0);
    EXPECT_EQ(remade, 2);
    ASSERT_EQ(Render(test::MakeCameraPattern(1280, 720, false)), 0);
    EXPECT_EQ(remade, 3);

    // A pending snapshot of this channel (the controller's channels are index 1)
    // makes it anew for the two frames the counter covers.
    m_owner.SetSnapshotPending(1, 1);
    ASSERT_EQ(Render(jpeg), 0);
    EXPECT_EQ(m_owner.snapshot_due, 1);
    // The request is withdrawn before the second frame, yet that frame still gets a new scaler:
    // the counter runs down from 1 to 0 without it.
    m_owner.SetSnapshotPending(1, 0);
    ASSERT_EQ(Render(jpeg), 0);
    EXPECT_EQ(m_owner.snapshot_due, 0);
    ASSERT_EQ(Render(jpeg), 0);
    // Three remakes before the snapshot and two for it. The first snapshot frame also returns to
    // 640 × 480 from 1280 × 720, but both reasons together cost one remake; the last frame, with
    // the counter at 0, adds none.
    EXPECT_EQ(remade, 5);
    platform::SetTraceListener({});
}

// ---- owner messages

TEST_F(VideoChannel, PositionAndGpsStatePerFrame)
{
    const auto jpeg = test::MakeCameraPattern(640, 480, false);
    _frame_t f = FrameOf(jpeg, 42);
    f.gps_state = gps_fix;
    // These values are exact in binary floating point, so they can be compared for equality after
    // the trip through the message.
    f.latitude = 52.5, f.longitude = -13.25, f.speed = 88.0, f.heading = 270.0;
    ASSERT_EQ(m_video.RenderFrame(&f), 0);
    const auto messages = m_sink.Entries();
    // Both messages are present as soon as RenderFrame returns, the position before the GPS data.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].event.message, WM_PLAY_POSITION);
    EXPECT_EQ(messages[0].event.lParam, 42);
    EXPECT_EQ(messages[0].event.wParam, reinterpret_cast<uintptr_t>(&m_owner));
    EXPECT_EQ(messages[1].event.message, WM_GPS_DATA);
    _GpsValEntry gps{};
    ASSERT_EQ(messages[1].event.payload.size(), sizeof gps) << "the message carries its own copy";
    // The payload is plain bytes, so the entry is copied out instead of being read through a cast
    // pointer.
    std::memcpy(&gps, messages[1].event.payload.data(), sizeof gps);
    EXPECT_EQ(uint32_t(gps.index), 42u);
    EXPECT_EQ(int(gps.valid), 1);
    EXPECT_EQ(double(gps.latitude), 52.5);
    EXPECT_EQ(double(gps.longitude), -13.25);
    EXPECT_EQ(double(gps.speed), 88.0);
    EXPECT_EQ(double(gps.heading), 270.0);

    f.gps_state = gps_no_fix;
    m_video.RenderFrame(&f);
    ASSERT_EQ(m_sink.Last().payload.size(), sizeof gps);
    std::memcpy(&gps, m_sink.Last().payload.data(), sizeof gps);
    EXPECT_EQ(int(gps.valid), 0);

    f.gps_state = gps_clear;
    m_video.RenderFrame(&f);
    EXPECT_EQ(m_sink.Last().message, WM_GPS_CLEAR);
    EXPECT_EQ(m_sink.Last().lParam, 0);

    f.gps_state = gps_nothing_new;
    m_video.RenderFrame(&f);
    // Four frames were rendered: the fix and the lost fix gave a data message each, the clear
    // state gave one clear, and the last frame gave its position alone.
    EXPECT_EQ(m_sink.Count(WM_GPS_DATA), 2);
    EXPECT_EQ(m_sink.Count(WM_GPS_CLEAR), 1);
    EXPECT_EQ(m_sink.Count(WM_PLAY_POSITION), 4);
}

// ---- bad input

TEST_F(VideoChannel, AnEmptyFrameIsNotDecodedButItsPositionIsPosted)
{
    _frame_t f{};
    f.frame_no = 9;
    EXPECT_EQ(m_video.RenderFrame(&f), 1);
    // Any non-null address will do, because with a size of 0 or -5 none of its bytes should be
    // read.
    f.fdata = reinterpret_cast<uint8_t*>(&f);  // size 0 with a pointer
    EXPECT_EQ(m_video.RenderFrame(&f), 1);
    f.fsize = -5;
    EXPECT_EQ(m_video.RenderFrame(&f), 1);
    EXPECT_EQ(m_video.RenderFrame(nullptr), 1);
    // Three of the four calls carried a frame whose number could be posted; the null one has none
    // to post.
    EXPECT_EQ(m_sink.Count(WM_PLAY_POSITION), 3);
    EXPECT_TRUE(m_window.shown.empty());
}

TEST_F(VideoChannel, BadWindowsDrawNothingAndTheNextGoodOneDraws)
{
    const auto jpeg = test::MakeCameraPattern(1280, 720, false);
    // The third row's width is INT32_MAX - INT32_MIN = 2^32 - 1, which overflows a 32-bit
    // subtraction. The fourth is a well-formed rectangle, but at four bytes a pixel it would need
    // 2^50 bytes.
    const Rect bad[] = {
        {100, 100, 100, 100},  // empty
        {500, 500, 100, 100},  // negative
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        {0, 0, 1 << 24, 1 << 24},
    };
    for (const Rect& r : bad) {
        m_window.client = r;
        EXPECT_EQ(Render(jpeg), 1);
    }
    EXPECT_TRUE(m_window.shown.empty());
    // A window of one pixel gets a picture of one pixel.
    m_window.client = {10, 10, 11, 11};
    EXPECT_EQ(Render(jpeg), 0);
    ASSERT_EQ(m_window.shown.size(), 1u);
    EXPECT_EQ(m_window.shown[0].dest, (Rect{10, 10, 11, 11}));
    EXPECT_EQ(m_window.shown[0].src, (Rect{0, 0, 1, 1}));
    // The same channel goes on from the refused windows and the one-pixel window to a normal one,
    // so no earlier size may stick.
    m_window.client = {0, 0, 800, 600};
    EXPECT_EQ(Render(jpeg), 0);
    EXPECT_EQ(m_window.shown.size(), 2u);
}

TEST_F(VideoChannel, DamagedJpegsNeverReachOutsideTheSurface)
{
    const auto jpeg = test::MakeCameraPattern(640, 480, false);
    // A repeatable pattern instead of random data: 131 is odd, so each run of 256 bytes holds
    // every value once. It begins 0x07 0x8A, not with the JPEG start marker 0xFF 0xD8.
    std::vector<uint8_t> noise(4096);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 131 + 7);
    EXPECT_EQ(Render(noise), 1);
    EXPECT_TRUE(m_window.shown.empty());

    // Cut short and with flipped bytes: drawn or refused, never a fault.
    for (size_t cut = 1; cut < jpeg.size(); cut += jpeg.size() / 23 + 1) {
        // A step of a 23rd of the file, plus one so that it is never zero, gives at most 23 cuts
        // from the first byte to near the end.
        std::vector<uint8_t> part(jpeg.begin(), jpeg.begin() + cut);
        const int r = Render(part);
        EXPECT_TRUE(r == 0 || r == 1);
    }
    // Starting at 2 leaves the start marker whole, so the data still looks like a JPEG, and the
    // damage falls near the front, where the headers and tables are.
    for (size_t at = 2; at < 700 && at < jpeg.size(); at += 37) {
        std::vector<uint8_t> flipped = jpeg;
        flipped[at] ^= 0xFF;
        const int r = Render(flipped);
        EXPECT_TRUE(r == 0 || r == 1);
    }
    // A good frame still draws after all that.
    EXPECT_EQ(Render(jpeg), 0);
}

// ---- repaint

TEST_F(VideoChannel, RepaintClearsWithoutAFrameAndRendersTheLastOneAgain)
{
    EXPECT_TRUE(m_video.Repaint(true));
    EXPECT_EQ(m_window.clears, 1);
    EXPECT_TRUE(m_window.shown.empty());

    // The channel keeps its own copy: the staging area is reused by later frames.
    std::vector<uint8_t> staging = test::MakeCameraPattern(640, 480, false);
    ASSERT_EQ(Render(staging, 11), 0);
    // Had the channel kept just the pointer, the repaint would now meet 0xEE bytes instead of a
    // JPEG and could not show a second picture.
    std::fill(staging.begin(), staging.end(), 0xEE);
    EXPECT_TRUE(m_video.Repaint(true));
    EXPECT_EQ(m_window.shown.size(), 2u);
    EXPECT_EQ(m_sink.Last().lParam, 11);

    // Puts the channel back to where it was before its first frame: a repaint clears the window
    // and blits nothing.
    m_video.ForgetFrame();
    const int clears = m_window.clears;
    EXPECT_TRUE(m_video.Repaint(true));
    EXPECT_EQ(m_window.clears, clears + 1);
    EXPECT_EQ(m_window.shown.size(), 2u);
}

TEST_F(VideoChannel, RepaintReturnsAtOnceWhileTheLockIsHeld)
{
    ASSERT_EQ(Render(test::MakeCameraPattern(640, 480, false)), 0);
    std::mutex m;
    std::condition_variable cv;
    bool held = false, release = false;
    // The lock is taken on a second thread because a lock that its holder may take again would let
    // a Repaint on the same thread through.
    std::thread player([&] {
        m_video.Lock();
        {
            std::lock_guard lock(m);
            // Set after Lock has returned, so once the main thread sees the flag the channel is
            // certain to be locked.
            held = true;
        }
        cv.notify_all();
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return release; });
        m_video.Unlock();
    });
    {
        std::unique_lock lock(m);
        // The predicate covers both a spurious wake-up and a notify sent before this wait began.
        cv.wait(lock, [&] { return held; });
    }
    const size_t shown = m_window.shown.size();
    const int clears = m_window.clears;
    EXPECT_FALSE(m_video.Repaint(true));
    EXPECT_EQ(m_window.shown.size(), shown);
    EXPECT_EQ(m_window.clears, clears);
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    // The player may still be between waking and Unlock; joining it makes sure the lock is free
    // before the next Repaint.
    player.join();
    EXPECT_TRUE(m_video.Repaint(true));
    EXPECT_EQ(m_window.shown.size(), shown + 1);
}

TEST_F(VideoChannel, ALostSurfaceIsRestoredOrMadeAnewAtTheDisplaySize)
{
    const auto jpeg = test::MakeCameraPattern(1280, 480, true);
    m_window.client = {0, 0, 1280, 480};
    ASSERT_EQ(Render(jpeg), 0);
    EXPECT_EQ(m_owner.out_width, 1280);
    EXPECT_EQ(m_owner.out_height, 480);

    // A surface that can be restored comes back within the same render, and that frame is still
    // drawn.
    m_video.surface.Get()->MarkLost();
    ASSERT_EQ(Render(jpeg), 0);
    EXPECT_FALSE(m_video.surface.Get()->IsLost());

    m_video.surface.Get()->MarkLost(/*refuseRestore=*/true);
    ASSERT_EQ(Render(jpeg), 0);
    // The height reported goes from 480 to 720 because the remade surface has the display size,
    // which for a 1280 × 480 picture is 1280 × 720.
    EXPECT_EQ(m_owner.out_width, 1280);
    EXPECT_EQ(m_owner.out_height, 720);
    ASSERT_NE(m_video.surface.Get(), nullptr);
    EXPECT_FALSE(m_video.surface.Get()->IsLost());
    EXPECT_EQ(Render(jpeg), 0);

    // Made anew on a smaller screen, the surface cannot take the old scaler's
    // picture: that frame is skipped, the next one is scaled to fit.
    m_window.screen = {640, 480};
    m_video.surface.Get()->MarkLost(/*refuseRestore=*/true);
    EXPECT_EQ(Render(jpeg), 1);
    const platform::Surface* fresh = m_video.surface.Get();
    ASSERT_EQ(fresh->Width(), 640);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(fresh->Bits())[10 * 640 + 10], 0u);  // nothing scaled
    // The scaled picture is now 640 wide, which the remade 640-pixel surface can hold.
    m_window.client = {0, 0, 640, 240};
    EXPECT_EQ(Render(jpeg), 0);
    EXPECT_EQ(m_owner.sws_width, 640);
}

TEST(CVideoCtxSizes, DisplaySizeRule)
{
    // The rule grows one side to reach 16:9 and drops fractions: 1280 × 480 gets a height of 1280
    // × 9 / 16 = 720, and 640 × 480 a width of 480 × 16 / 9 = 853. Sizes already at 16:9 stay as
    // they are.
    EXPECT_EQ(CVideoCtx::DisplaySizeFor(1280, 720), (platform::Size{1280, 720}));
    EXPECT_EQ(CVideoCtx::DisplaySizeFor(1280, 480), (platform::Size{1280, 720}));
    EXPECT_EQ(CVideoCtx::DisplaySizeFor(640, 480), (platform::Size{853, 480}));
    EXPECT_EQ(CVideoCtx::DisplaySizeFor(1920, 1080), (platform::Size{1920, 1080}));
}

TEST(CVideoCtxAttach, WithoutAWindowOrScreenItFails)
{
    VideoChannelOwner owner;
    CVideoCtx video(&owner);
    EXPECT_FALSE(video.Attach(nullptr));
    // A window alone is not enough: a screen of 0 × 0 gives no size to make the surface for.
    FakeVideoWindow noScreen;
    noScreen.screen = {0, 0};
    EXPECT_FALSE(video.Attach(&noScreen));
    _frame_t f{};
    EXPECT_EQ(video.RenderFrame(&f), 1);
}

}  // namespace

namespace {

// The picture FFmpeg decodes at full size and scales down to width × height, as BGRX.
std::vector<uint32_t> FullDecodeScaled(const std::vector<uint8_t>& jpeg, int width, int height)
{
    // Calls FFmpeg directly, so the reference does not pass through the channel it is compared
    // with. If opening or decoding fails the result stays all zero, which makes the comparison
    // fail and not pass by chance.
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    std::vector<uint32_t> out(size_t(width) * height);
    std::vector<uint8_t> data(jpeg);
    // The packet just borrows these bytes: it has no reference-counted buffer, so av_packet_free
    // leaves them to the vector.
    packet->data = data.data();
    packet->size = int(data.size());
    if (avcodec_open2(ctx, codec, nullptr) == 0 && avcodec_send_packet(ctx, packet) == 0 &&
        avcodec_receive_frame(ctx, frame) == 0) {
        // BGRA bytes read as a little-endian 32-bit value give red, green and blue from bit 16
        // down, the layout the surface pixels have too. The format is packed, so one plane with a
        // stride of width × 4 bytes is enough.
        SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), width, height,
                                         AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out.data()), nullptr, nullptr, nullptr};
        int strides[4] = {width * 4, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
        sws_freeContext(sws);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return out;
}

}  // namespace

// In a view of half the picture's size the decoder makes a half-size picture;
// it must look like the whole picture scaled down.
TEST_F(VideoChannel, AViewOfHalfThePictureGetsAReducedDecodeThatLooksRight)
{
    const int w = 640, h = 240;
    m_window.client = {0, 0, w, h};
    const std::vector<uint8_t> jpeg = test::MakeJpeg(1280, 480, [](int x, int y) -> test::Rgb {
        // Gradients and a texture of a few pixels' period, as a road scene has.
        const int r = (x * 255) / 1279, g = (y * 255) / 479;
        // 128 ± 80 keeps blue between 48 and 208, so the texture is never clipped.
        const int b = 128 + int(80 * std::sin(x / 5.0) * std::cos(y / 6.0));
        return test::Rgb((r << 16) | (g << 8) | b);
    });
    ASSERT_EQ(Render(jpeg), 0);
    ASSERT_EQ(Render(jpeg), 0);
    // A reduction of 1 halves each side: 1280 × 480 is decoded as 640 × 240, exactly the size of
    // the view.
    EXPECT_EQ(m_video.DecodeReduction(), 1);
    EXPECT_EQ(m_owner.out_width, 1280);  // the sizes the rest of the engine sees stay the picture's
    EXPECT_EQ(m_owner.sws_width, w);

    const std::vector<uint32_t> reference = FullDecodeScaled(jpeg, w, h);
    const platform::Surface* s = m_video.surface.Get();
    ASSERT_NE(s, nullptr);
    double squares = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = reinterpret_cast<const uint32_t*>(s->Bits() + size_t(y) * s->Pitch())[x];
            const uint32_t b = reference[size_t(y) * w + x];
            // Shifts 0, 8 and 16 compare blue, green and red; the top byte is left out.
            for (int shift = 0; shift < 24; shift += 8) {
                const double d = double((a >> shift) & 0xFF) - double((b >> shift) & 0xFF);
                squares += d * d;
            }
        }
    const double mse = squares / (double(w) * h * 3);
    // Identical pictures have no error and would divide by zero, so they get a fixed 99. The limit
    // of 35 dB means a mean square error of about 65025 / 3162 = 20.6, or roughly 4.5 levels per
    // colour value.
    const double psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
    EXPECT_GT(psnr, 35.0);
}
