#pragma once
// Where a channel's picture goes in its window: the destination and source
// rectangles of one blit, worked out from the window, the picture's aspect type
// and the channel mode. Pure arithmetic, so that every row of the rules can be
// checked without a window.
#include <cstdint>

#include "platform/Rect.h"

// Aspect types of a decoded picture, by its size.
enum PictureAspect : uint8_t {
    aspect_other = 0,
    aspect_640x480 = 1,
    aspect_1280x720 = 2,
    aspect_1280x480 = 3,  // two 640 × 480 cameras side by side
    aspect_720x480 = 4,
    aspect_720x576 = 5,
    aspect_640x390 = 6,
    aspect_640x360 = 7,
};

// Channel modes: both cameras, or the left or right one alone.
enum ChannelMode : int32_t { mode_both = 0, mode_channel1 = 1, mode_channel2 = 2 };

// The aspect type of a decoded picture of this size.
uint8_t AspectOf(int32_t width, int32_t height);

// What the previous blit used; a change of aspect, mode or (full screen) keep
// flag clears the window once.
struct BlitMemory {
    uint8_t last_aspect = 0;
    int32_t last_mode = 0;
    uint8_t last_keep = 1;
};

struct BlitRequest {
    platform::Rect client;  // the window's client area, screen coordinates
    platform::Size screen;
    bool fullScreen = false;
    uint8_t keep = 0;    // full screen: non-zero stretches over the whole screen
    platform::Rect src;  // the picture's rectangle as the channel sees it
    uint8_t aspect = 0;
    int32_t mode = 0;
};

struct BlitPlan {
    platform::Rect dest;      // screen coordinates
    platform::Rect src;       // surface coordinates
    bool clearFirst = false;  // clear the window before the blit
};

// False for a rectangle with an edge beyond any screen (over 2^20 from the
// origin), where the fitting arithmetic would lose its meaning or overflow.
bool IsPlausibleRect(const platform::Rect& r);

// Plans one blit and updates `memory` for the next. Rectangles or a screen far
// beyond any display give an empty plan (nothing to blit, memory untouched).
BlitPlan PlanBlit(const BlitRequest& request, BlitMemory& memory);
