/*
 * Binds a channel to its window, makes surfaces for it and presents them there. A blit gathers the
 * window's state and the remembered settings of the last blit, has PlanBlit work out both
 * rectangles, and presents only when the planned source lies inside the surface. The window is
 * borrowed: Release forgets it without freeing it.
 */
#include "playback/CDDraw7Ctx.h"

#include <algorithm>

#include "platform/Trace.h"
#include "playback/CDDS7Ctx.h"

bool CDDraw7Ctx::Create(platform::VideoWindow* window, const void* /*device*/)
{
    Release();
    hwnd = window;
    return hwnd != nullptr;
}

std::unique_ptr<platform::Surface> CDDraw7Ctx::CreateSurface(int32_t width, int32_t height,
                                                             const platform::PixelFormat* format, uint32_t /*caps*/)
{
    using platform::Surface;
    Surface::MakeResult why = Surface::MakeResult::Ok;
    auto surface = Surface::Make(width, height, format ? *format : platform::PixelFormat::Bgra32, &why);
    switch (why) {
    case Surface::MakeResult::Ok: platform::Trace("DirectDraw: create surface ok\n"); break;
    case Surface::MakeResult::InvalidParams: platform::Trace("DirectDraw: invalid parameters\n"); break;
    case Surface::MakeResult::OutOfMemory: platform::Trace("DirectDraw: not enough system memory\n"); break;
    }
    return surface;
}

void CDDraw7Ctx::ClearWindow()
{
    if (hwnd)
        hwnd->Clear();
}

// A source rectangle is usable when it is non-empty and inside the surface.
static bool InsideSurface(const platform::Rect& r, const platform::Surface& s)
{
    // Right and bottom are exclusive, so a rectangle from 0 to 1280 still fits a surface 1280
    // wide.
    return !r.IsEmpty() && r.left >= 0 && r.top >= 0 && r.right <= s.Width() && r.bottom <= s.Height();
}

bool CDDraw7Ctx::BlitToWindow(CDDS7Ctx& surface, uint8_t keep, platform::Rect& src, uint8_t aspect, int32_t mode)
{
    if (!hwnd)
        return false;
    BlitRequest rq;
    rq.client = hwnd->ClientRectOnScreen();
    rq.screen = hwnd->ScreenSize();
    rq.fullScreen = hwnd->IsFullScreen();
    rq.keep = keep;
    rq.src = src;
    rq.aspect = aspect;
    rq.mode = mode;
    BlitMemory memory{last_aspect, last_mode, last_keep};
    const BlitPlan plan = PlanBlit(rq, memory);
    // Stored before the checks further down, so a blit that ends up showing nothing still updates
    // the remembered settings.
    last_aspect = memory.last_aspect;
    last_mode = memory.last_mode;
    last_keep = memory.last_keep;
    if (plan.clearFirst)
        ClearWindow();
    dest = plan.dest;
    // The caller's rectangle is rewritten even when the blit is then refused.
    src = plan.src;
    const platform::Surface* s = surface.Get();
    // A window too small for the fitted picture, or a source reaching past the
    // surface, shows nothing rather than reading outside the surface's memory.
    if (!s || plan.dest.IsEmpty() || !InsideSurface(plan.src, *s))
        return false;
    return hwnd->Present(*s, plan.src, plan.dest, rotate == 1);
}
