/*
 * Checks where a video picture goes in a window or on the full screen, and which part of the
 * source is shown. Each table row is planned with a fresh BlitMemory, so rows do not depend on
 * each other. Separate tests reuse one memory over several calls to see when the area must be
 * cleared, pass rectangles too large to plan, and map picture sizes to aspect types.
 */
#include "playback/BlitGeometry.h"

#include <gtest/gtest.h>

#include "support/ParamName.h"

#include "support/PrintRect.h"

#include <cctype>
#include <climits>
#include <ostream>
#include <string>

using platform::Rect;
using platform::Size;

namespace {

// One case: the fields from client to mode fill the request, the last two are the plan expected
// back. Rectangles run left, top, right, bottom, so {100, 50, 900, 650} is 800x600 with its corner
// at (100, 50).
struct Row {
    const char* name;
    Rect client;
    Size screen;
    bool fullScreen;
    // 0 keeps the picture's proportions and 1 stretches it over the client area; it has no effect
    // in a window.
    uint8_t keep;
    Rect src;
    uint8_t aspect;
    // A single channel shows one camera of a picture that holds two side by side. At full screen
    // with proportions kept it is fitted to the whole screen, not the client area: on 1920x1080
    // the width is 1080 x 4 / 3 = 1,440, which leaves 240 on each side.
    int32_t mode;
    // In screen coordinates. For 16:9 in the 800x600 client at (100, 50): height 800 x 9 / 16 =
    // 450, and the 150 spare rows split into 75 above and below, so top 125 and bottom 575. It may
    // reach outside the client: 640x480 in 400x450 is widened to 600, 100 past each edge.
    Rect dest;    // expected
    // Channel 1 takes the left half of the source and channel 2 the right. A source wider than the
    // full screen is first cut to the screen's size, so on 1024x768 channel 2 starts at 512 rather
    // than 640.
    Rect source;  // expected
};

constexpr Size kDesk{1920, 1080};
constexpr Size kXga{1024, 768};

// Windows at an offset, so that screen coordinates are really exercised.
const Row kRows[] = {
    // Windowed fitting, one row per aspect type.
    {"720p in 800x600: letterboxed 75 px",
     {100, 50, 900, 650},
     kDesk,
     false,
     0,
     {0, 0, 800, 450},
     aspect_1280x720,
     mode_both,
     {100, 125, 900, 575},
     {0, 0, 800, 450}},
    {"720p in a too wide window: pillarboxed",
     {0, 0, 1000, 450},
     kDesk,
     false,
     0,
     {0, 0, 800, 450},
     aspect_1280x720,
     mode_both,
     {100, 0, 900, 450},
     {0, 0, 800, 450}},
    {"640x480 in 1000x700: 630x480 centred",
     {10, 20, 1010, 720},
     kDesk,
     false,
     0,
     {0, 0, 640, 480},
     aspect_640x480,
     mode_both,
     {195, 130, 825, 610},
     {0, 0, 630, 480}},
    {"640x480 in a wide low window: pillarboxed",
     {0, 0, 1000, 400},
     kDesk,
     false,
     0,
     {0, 0, 640, 400},
     aspect_640x480,
     mode_both,
     {234, 0, 766, 400},
     {0, 0, 532, 400}},
    {"640x480 in a small too narrow window grows",
     {0, 0, 400, 450},
     kDesk,
     false,
     0,
     {0, 0, 400, 450},
     aspect_640x480,
     mode_both,
     {-100, 0, 500, 450},
     {0, 0, 600, 450}},
    {"720x480 in 700x480: letterboxed and 5 px right",
     {0, 0, 700, 480},
     kDesk,
     false,
     0,
     {0, 0, 700, 480},
     aspect_720x480,
     mode_both,
     {5, 7, 705, 473},
     {0, 0, 700, 466}},
    {"720x480 in 1000x700: 720x480 centred",
     {0, 0, 1000, 700},
     kDesk,
     false,
     0,
     {0, 0, 720, 480},
     aspect_720x480,
     mode_both,
     {140, 110, 860, 590},
     {0, 0, 720, 480}},
    {"720x576 in 1000x700: 630x480 centred",
     {0, 0, 1000, 700},
     kDesk,
     false,
     0,
     {0, 0, 720, 576},
     aspect_720x576,
     mode_both,
     {185, 110, 815, 590},
     {0, 0, 630, 480}},
    {"720x576 in 700x500: pillarboxed to 5:4",
     {0, 0, 700, 500},
     kDesk,
     false,
     0,
     {0, 0, 626, 500},
     aspect_720x576,
     mode_both,
     {37, 0, 663, 500},
     {0, 0, 626, 500}},
    {"640x390 in 640x390 grows to 16:9",
     {0, 0, 640, 390},
     kDesk,
     false,
     0,
     {0, 0, 640, 390},
     aspect_640x390,
     mode_both,
     {-24, 0, 664, 390},
     {0, 0, 688, 390}},
    {"640x360 in 800x600: 640x360 centred",
     {0, 0, 800, 600},
     kDesk,
     false,
     0,
     {0, 0, 640, 360},
     aspect_640x360,
     mode_both,
     {80, 120, 720, 480},
     {0, 0, 640, 360}},
    {"other size: the client area",
     {5, 5, 805, 605},
     kDesk,
     false,
     0,
     {0, 0, 800, 600},
     aspect_other,
     mode_both,
     {5, 5, 805, 605},
     {0, 0, 800, 600}},
    {"large window, both cameras: source kept",
     {0, 0, 1600, 900},
     kDesk,
     false,
     0,
     {0, 0, 1280, 480},
     aspect_1280x480,
     mode_both,
     {0, 0, 1600, 900},
     {0, 0, 1280, 480}},

    // One camera: narrowed to 4:3, half of the source.
    {"two cameras, channel 1",
     {0, 0, 1280, 480},
     kDesk,
     false,
     0,
     {0, 0, 1280, 480},
     aspect_1280x480,
     mode_channel1,
     {317, 0, 963, 480},
     {0, 0, 639, 480}},
    {"two cameras, channel 2",
     {0, 0, 1280, 480},
     kDesk,
     false,
     0,
     {0, 0, 1280, 480},
     aspect_1280x480,
     mode_channel2,
     {317, 0, 963, 480},
     {640, 0, 1280, 480}},
    {"large window, channel 1: the full half",
     {0, 0, 1600, 900},
     kDesk,
     false,
     0,
     {0, 0, 1280, 480},
     aspect_1280x480,
     mode_channel1,
     {197, 0, 1403, 900},
     {0, 0, 640, 480}},

    // Full screen.
    {"XGA full screen, channel 2, stretched",
     {2, 2, 1022, 766},
     kXga,
     true,
     1,
     {0, 0, 1280, 480},
     aspect_1280x480,
     mode_channel2,
     {2, 2, 1022, 766},
     {512, 0, 1024, 768}},
    {"XGA full screen, channel 1, kept",
     {2, 2, 1022, 766},
     kXga,
     true,
     0,
     {0, 0, 1280, 480},
     aspect_1280x480,
     mode_channel1,
     {0, 0, 1024, 768},
     {0, 0, 512, 768}},
    {"full screen, 720p kept on 16:10",
     {2, 2, 1918, 1198},
     {1920, 1200},
     true,
     0,
     {0, 0, 1280, 720},
     aspect_1280x720,
     mode_both,
     {2, 62, 1918, 1138},
     {0, 0, 1280, 720}},
    {"full screen, two cameras kept at 8:3",
     {2, 2, 1918, 1078},
     kDesk,
     true,
     0,
     {0, 0, 1280, 480},
     aspect_1280x480,
     mode_both,
     {2, 182, 1918, 898},
     {0, 0, 1280, 480}},
    {"full screen, one of two cameras kept at 4:3",
     {2, 2, 1918, 1078},
     kDesk,
     true,
     0,
     {0, 0, 1280, 480},
     aspect_1280x480,
     mode_channel1,
     {240, 0, 1680, 1080},
     {0, 0, 640, 480}},
    {"full screen, source beyond the screen clamps",
     {2, 2, 1022, 766},
     kXga,
     true,
     1,
     {0, 0, 1280, 720},
     aspect_1280x720,
     mode_both,
     {2, 2, 1022, 766},
     {0, 0, 1024, 768}},
};

// gtest finds this by argument-dependent lookup, so it must stay in Row's namespace; without it a
// failure would print the row as raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class PlanBlitRows : public testing::TestWithParam<Row> {};

TEST_P(PlanBlitRows, DestinationAndSource)
{
    const Row& r = GetParam();
    BlitMemory memory;
    const BlitPlan plan = PlanBlit({r.client, r.screen, r.fullScreen, r.keep, r.src, r.aspect, r.mode}, memory);
    EXPECT_EQ(plan.dest, r.dest);
    EXPECT_EQ(plan.src, r.source);
}

INSTANTIATE_TEST_SUITE_P(Rules, PlanBlitRows, testing::ValuesIn(kRows),
                         [](const auto& info) { return test::RowName(info); });

TEST(PlanBlit, ClearsOnceWhenAspectModeOrFullScreenKeepChanges)
{
    BlitMemory memory;
    // Each change is planned twice: the first call notices it and stores it in the memory, the
    // second, with the same request, must not clear again.
    BlitRequest rq{{0, 0, 800, 600}, kDesk, false, 0, {0, 0, 800, 600}, aspect_1280x720, mode_both};
    EXPECT_TRUE(PlanBlit(rq, memory).clearFirst);  // first 720p picture
    EXPECT_FALSE(PlanBlit(rq, memory).clearFirst);
    rq.mode = mode_channel2;
    EXPECT_TRUE(PlanBlit(rq, memory).clearFirst);
    EXPECT_FALSE(PlanBlit(rq, memory).clearFirst);
    rq.aspect = aspect_640x480;
    EXPECT_TRUE(PlanBlit(rq, memory).clearFirst);
    EXPECT_FALSE(PlanBlit(rq, memory).clearFirst);

    // The keep flag counts in full screen only; it starts as "stretch".
    rq.keep = 1;
    EXPECT_FALSE(PlanBlit(rq, memory).clearFirst);
    rq.keep = 0;
    EXPECT_FALSE(PlanBlit(rq, memory).clearFirst);
    rq.fullScreen = true;
    rq.client = {2, 2, 1918, 1078};
    // Keep went to 0 while windowed, which was not recorded, so this first full-screen plan still
    // differs from the starting stretch and clears.
    EXPECT_TRUE(PlanBlit(rq, memory).clearFirst);
    EXPECT_FALSE(PlanBlit(rq, memory).clearFirst);
}

TEST(PlanBlit, ImpossibleRectanglesPlanNothing)
{
    // The first width is 2^32 - 1 and overflows 32 bits; the last is only 2,097,152, so plain size
    // is refused as well as overflow.
    const Rect huge[] = {{INT32_MIN, 0, INT32_MAX, 600}, {0, 0, 800, INT32_MAX}, {-(1 << 21), 0, 0, 10}};
    for (const Rect& r : huge) {
        BlitMemory memory;
        const BlitPlan a = PlanBlit({r, kDesk, false, 0, {0, 0, 640, 480}, aspect_1280x720, mode_channel1}, memory);
        const BlitPlan b = PlanBlit({{0, 0, 800, 600}, kDesk, false, 0, r, aspect_640x480, mode_both}, memory);
        EXPECT_TRUE(a.dest.IsEmpty() && a.src.IsEmpty());
        EXPECT_TRUE(b.dest.IsEmpty() && b.src.IsEmpty());
        // A refused plan must leave the memory untouched, or the next real picture might not count
        // as new.
        EXPECT_EQ(memory.last_aspect, 0);
    }
}

TEST(AspectOf, EachKnownSizeAndTheRest)
{
    EXPECT_EQ(AspectOf(640, 480), aspect_640x480);
    EXPECT_EQ(AspectOf(1280, 720), aspect_1280x720);
    EXPECT_EQ(AspectOf(1280, 480), aspect_1280x480);
    EXPECT_EQ(AspectOf(720, 480), aspect_720x480);
    EXPECT_EQ(AspectOf(720, 576), aspect_720x576);
    EXPECT_EQ(AspectOf(640, 390), aspect_640x390);
    EXPECT_EQ(AspectOf(640, 360), aspect_640x360);
    // Both sides have to match: the turned 480x640 falls through, and so does 1920x1080 although
    // it has the shape of 1280x720.
    EXPECT_EQ(AspectOf(480, 640), aspect_other);
    EXPECT_EQ(AspectOf(1920, 1080), aspect_other);
}

}  // namespace
