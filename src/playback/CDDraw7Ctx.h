#pragma once
// One channel's output into its window: off-screen surfaces are made here, and
// blitted into the window fitted to the picture's proportions, for one camera or
// both, optionally turned by 180°.
#include <cstdint>
#include <memory>

#include "platform/Rect.h"
#include "platform/Surface.h"
#include "platform/VideoWindow.h"
#include "playback/BlitGeometry.h"

class CDDS7Ctx;

class CDDraw7Ctx {
public:
    CDDraw7Ctx() = default;
    virtual ~CDDraw7Ctx() = default;
    CDDraw7Ctx(const CDDraw7Ctx&) = delete;
    CDDraw7Ctx& operator=(const CDDraw7Ctx&) = delete;

    // Releases what exists and binds the output to `window`. Every display
    // device draws through the same window here, so `device` only documents the
    // caller's choice. False (nothing bound) without a window.
    bool Create(platform::VideoWindow* window, const void* device);
    // Forgets the window.
    void Release() { hwnd = nullptr; }
    bool HasOutput() const { return hwnd != nullptr; }

    // A black surface of the given size, in `format` or the display's (32-bit)
    // when null; null when it cannot be made. The result is traced either way.
    std::unique_ptr<platform::Surface> CreateSurface(int32_t width, int32_t height, const platform::PixelFormat* format,
                                                     uint32_t caps);
    // Paints the window black.
    void ClearWindow();
    // Blits `surface` into the window (see PlanBlit); `src` is rewritten with the
    // source rectangle used. False when nothing was shown: no window or surface,
    // or a rectangle that is empty or reaches outside the surface after planning.
    bool BlitToWindow(CDDS7Ctx& surface, uint8_t keep, platform::Rect& src, uint8_t aspect, int32_t mode);

    platform::VideoWindow* Window() const { return hwnd; }

    uint8_t last_aspect = 0;
    int32_t last_mode = 0;
    uint8_t last_keep = 1;
    uint8_t rotate = 0;  // 1 = turn the picture by 180°
    platform::VideoWindow* hwnd = nullptr;
    platform::Rect dest;
};
