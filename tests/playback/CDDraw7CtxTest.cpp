/*
 * Checks the drawing context and its surfaces against a fake window that records each blit instead
 * of showing it. The first two tests need no window: surfaces are made straight from the context,
 * in the pixel format asked for or, with a null format, in 32 bits. The last test attaches a
 * window with Create and follows the blit through its refusals, the fitting of the source
 * rectangle and its end after Release.
 */
#include "playback/CDDraw7Ctx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Trace.h"
#include "playback/CDDS7Ctx.h"
#include "support/FakeVideoWindow.h"
#include "support/PrintRect.h"

using platform::PixelFormat;
using platform::Rect;

namespace {

TEST(CDDraw7Ctx, SurfacesOfImpossibleSizesAreRefusedWithTheirTrace)
{
    std::vector<std::string> traces;
    platform::SetTraceListener([&](std::string_view line) { traces.emplace_back(line); });
    CDDraw7Ctx output;
    const int sizes[][2] = {{0, 10}, {10, 0}, {-1, 10}, {10, -640}, {platform::Surface::kMaxEdge + 1, 1}};
    for (const auto& s : sizes)
        EXPECT_EQ(output.CreateSurface(s[0], s[1], nullptr, CDDS7Ctx::kCapsOffscreenPlain), nullptr);
    auto ok = output.CreateSurface(3, 2, nullptr, CDDS7Ctx::kCapsOffscreenPlain);
    // The listener refers to a local vector, so it is removed before an ASSERT can leave the test.
    platform::SetTraceListener({});
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->BitsPerPixel(), 32);
    ASSERT_EQ(traces.size(), 6u);
    EXPECT_NE(traces[0].find("DirectDraw: invalid parameters\n"), std::string::npos);
    EXPECT_NE(traces[5].find("DirectDraw: create surface ok\n"), std::string::npos);
}

TEST(CDDS7Ctx, FillColourKeyAndLockInEitherDepth)
{
    CDDraw7Ctx output;
    CDDS7Ctx surface;
    uint8_t* bits = reinterpret_cast<uint8_t*>(1);
    int32_t pitch = 7;
    EXPECT_EQ(surface.Lock(&bits, &pitch), -1);
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(pitch, 0);

    const PixelFormat rgb565 = PixelFormat::Rgb565;
    ASSERT_TRUE(surface.Make(output, 5, 3, &rgb565, CDDS7Ctx::kCapsOffscreenPlain));
    surface.SetColorKey(platform::Rgb(255, 0, 255));
    // Magenta packs into 5-6-5 as 31 << 11 | 31 = 0xF81F, so the key is held in the surface's own
    // format.
    EXPECT_EQ(surface.Get()->ColorKey(), 0xF81Fu);
    surface.Fill(platform::Rgb(0, 255, 0));
    ASSERT_EQ(surface.Lock(&bits, &pitch), 16);
    EXPECT_EQ(pitch, 10);
    // Row 2, column 4 is the last pixel of the 5 × 3 surface; full green is 63 << 5 = 0x07E0.
    EXPECT_EQ(reinterpret_cast<uint16_t*>(bits + 2 * pitch)[4], 0x07E0);

    ASSERT_TRUE(surface.Make(output, 5, 3, nullptr, CDDS7Ctx::kCapsOffscreenPlain));
    surface.Fill(platform::Rgb(0x12, 0x34, 0x56));
    ASSERT_EQ(surface.Lock(&bits, &pitch), 32);
    EXPECT_EQ(pitch, 20);
    // Blue, green, red in memory order.
    EXPECT_EQ(bits[2 * pitch + 16], 0x56);
    EXPECT_EQ(bits[2 * pitch + 17], 0x34);
    EXPECT_EQ(bits[2 * pitch + 18], 0x12);
}

TEST(CDDraw7Ctx, BlitsOnlyWhatLiesInsideTheSurface)
{
    FakeVideoWindow window;
    window.client = {0, 0, 800, 600};
    CDDraw7Ctx output;
    CDDS7Ctx surface;
    Rect src{0, 0, 800, 600};
    EXPECT_FALSE(output.BlitToWindow(surface, 0, src, aspect_other, mode_both));  // no window yet
    ASSERT_TRUE(output.Create(&window, nullptr));
    EXPECT_FALSE(output.BlitToWindow(surface, 0, src, aspect_other, mode_both));  // no surface

    ASSERT_TRUE(surface.Make(output, 640, 480, nullptr, CDDS7Ctx::kCapsOffscreenPlain));
    EXPECT_FALSE(output.BlitToWindow(surface, 0, src, aspect_other, mode_both));  // reaches past it
    EXPECT_TRUE(window.shown.empty());

    // Shrinking the window to the surface's size is enough for the same call to succeed.
    window.client = {0, 0, 640, 480};
    output.rotate = 1;
    ASSERT_TRUE(output.BlitToWindow(surface, 0, src, aspect_other, mode_both));
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].src, (Rect{0, 0, 640, 480}));
    EXPECT_EQ(window.shown[0].dest, (Rect{0, 0, 640, 480}));
    EXPECT_TRUE(window.shown[0].rotate);
    EXPECT_EQ(src, (Rect{0, 0, 640, 480}));  // the source used is handed back

    output.Release();
    EXPECT_FALSE(output.BlitToWindow(surface, 0, src, aspect_other, mode_both));
}

}  // namespace
