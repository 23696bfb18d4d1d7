#pragma once
// JPEG pictures for the tests, encoded by FFmpeg's MJPEG encoder.
#include <cstdint>
#include <functional>
#include <vector>

namespace test {

// An RGB colour, 0xRRGGBB.
using Rgb = uint32_t;

// A JPEG of width × height whose pixel (x, y) is paint(x, y); empty on failure.
std::vector<uint8_t> MakeJpeg(int width, int height, const std::function<Rgb(int x, int y)>& paint);

// The test pattern of one or two cameras side by side: each camera's top half and
// bottom half in their own colour, so that both the channel and a 180° turn show.
inline constexpr Rgb kCam1Top = 0xFF0000, kCam1Bottom = 0x00FF00;
inline constexpr Rgb kCam2Top = 0x0000FF, kCam2Bottom = 0xFFFF00;
std::vector<uint8_t> MakeCameraPattern(int width, int height, bool twoCameras);

// True when the colours differ by at most `tolerance` in each component.
bool Near(Rgb a, Rgb b, int tolerance = 40);

}  // namespace test
