#include "playback/BlitGeometry.h"

#include <initializer_list>

using platform::Rect;

namespace {

int32_t W(const Rect& r) { return r.right - r.left; }
int32_t H(const Rect& r) { return r.bottom - r.top; }

// Pillarbox excess of a b:a picture in `r`, half on each side.
int32_t SideExcess(const Rect& r, int32_t b, int32_t a) { return (W(r) - (H(r) / a) * b) / 2; }
// Letterbox excess of a b:a picture in `r`, half above and half below.
int32_t TopExcess(const Rect& r, int32_t b, int32_t a) { return (H(r) - (W(r) / b) * a) / 2; }

void Narrow(Rect& r, int32_t e)
{
    r.left += e;
    r.right -= e;
}
void Lower(Rect& r, int32_t g)
{
    r.top += g;
    r.bottom -= g;
}

// Pillarbox when the window is too wide, else letterbox when it is too high.
// Answers whether either applied.
bool FitEither(Rect& r, int32_t b, int32_t a)
{
    const int32_t e = SideExcess(r, b, a);
    if (e > 0) {
        Narrow(r, e);
        return true;
    }
    const int32_t g = TopExcess(r, b, a);
    if (g > 0) {
        Lower(r, g);
        return true;
    }
    return false;
}

void CentreWidth(Rect& r, int32_t half)
{
    const int32_t w = W(r);
    r.left = r.left + w / 2 - half;
    r.right = r.right - w / 2 + half;
}

void CentreHeight(Rect& r, int32_t half)
{
    const int32_t h = H(r);
    r.top = r.top + h / 2 - half;
    r.bottom = r.bottom - h / 2 + half;
}

// The rules of a picture of wmax × hmax in a window larger than it: in a wider
// window the picture is pillarboxed when the window is lower than the picture,
// else given a fixed centred width; a higher window gives a fixed centred height.
struct LargeRule {
    int32_t wmax, hmax;  // the picture size that counts as "small"
    int32_t b, a;        // the ratio b:a of the pillarbox
    int32_t halfWidth, halfHeight;
};

void FitLarge(Rect& r, const LargeRule& rule)
{
    if (W(r) > rule.wmax) {
        if (H(r) < rule.hmax)
            Narrow(r, SideExcess(r, rule.b, rule.a));
        else
            CentreWidth(r, rule.halfWidth);
    }
    if (H(r) > rule.hmax)
        CentreHeight(r, rule.halfHeight);
}

bool IsSmall(const Rect& r, const LargeRule& rule) { return W(r) <= rule.wmax && H(r) <= rule.hmax; }

void FitWindowed(Rect& d, uint8_t aspect)
{
    switch (aspect) {
    case aspect_640x480:
    case aspect_640x390:
    case aspect_640x360: {
        static constexpr LargeRule rules[] = {
            {640, 480, 4, 3, 315, 240}, {640, 390, 16, 9, 320, 195}, {640, 360, 16, 9, 320, 180}};
        const LargeRule& rule = rules[aspect == aspect_640x480 ? 0 : aspect == aspect_640x390 ? 1 : 2];
        if (IsSmall(d, rule))
            Narrow(d, SideExcess(d, rule.b, rule.a));
        else
            FitLarge(d, rule);
        break;
    }
    case aspect_1280x720: FitEither(d, 16, 9); break;
    case aspect_720x480: {
        static constexpr LargeRule rule{720, 480, 3, 2, 360, 240};
        if (!IsSmall(d, rule))
            FitLarge(d, rule);
        else if (FitEither(d, 3, 2))
            d.left += 5, d.right += 5;
        break;
    }
    case aspect_720x576: {
        static constexpr LargeRule rule{720, 576, 5, 4, 315, 240};
        if (IsSmall(d, rule))
            FitEither(d, 5, 4);
        else
            FitLarge(d, rule);
        break;
    }
    default: break;
    }
}

Rect SourceRect(const Rect& src, const Rect& dest, int32_t mode)
{
    const bool large = H(dest) > 720 || W(dest) > 1280;
    const int32_t w = W(src), h = H(src);
    switch (mode) {
    case mode_channel1: return {0, 0, large ? w / 2 : w / 2 - 1, h};
    case mode_channel2: return {w / 2, 0, w, h};
    default: return large ? src : Rect{0, 0, W(dest), H(dest)};
    }
}

// Full screen without stretching: the picture keeps its proportions on the screen.
void FitFullScreen(Rect& d, const platform::Size& screen, uint8_t aspect, int32_t mode)
{
    const int32_t sw = screen.width, sh = screen.height;
    auto fit = [&](int32_t b, int32_t a) {
        const int32_t e = (sw - (sh / a) * b) / 2;
        const int32_t g = (sh - (sw / b) * a) / 2;
        if (e > 0)
            Narrow(d, e);
        else if (g > 0)
            Lower(d, g);
    };
    switch (aspect) {
    case aspect_640x480: fit(4, 3); break;
    case aspect_1280x720: fit(16, 9); break;
    case aspect_1280x480:
        if (mode == mode_both) {
            fit(8, 3);
        } else {
            d = {0, 0, sw, sh};
            const int32_t e = (sw - (sh / 3) * 4) / 2;
            const int32_t g = (sh - (sw / 4) * 3) / 2;
            if (e > 0)
                d.left = e, d.right = sw - e;
            if (g > 0)
                d.top = g, d.bottom = sh - g;
        }
        break;
    default: break;
    }
}

void PlanFullScreen(const BlitRequest& rq, BlitMemory& memory, BlitPlan& plan)
{
    const int32_t sw = rq.screen.width, sh = rq.screen.height;
    if (plan.src.right > sw || plan.src.bottom > sh)
        plan.src.right = sw, plan.src.bottom = sh;
    if (sw == 1024 && sh == 768) {
        if (rq.mode == mode_channel1)
            plan.src = {0, 0, 512, 768};
        else if (rq.mode == mode_channel2)
            plan.src = {512, 0, 1024, 768};
    }
    if (rq.keep != memory.last_keep) {
        memory.last_keep = rq.keep;
        plan.clearFirst = true;
    }
    // The picture covers the whole client area, fitted to its proportions unless
    // the user asked to stretch it.
    plan.dest = rq.client;
    if (rq.keep == 0)
        FitFullScreen(plan.dest, rq.screen, rq.aspect, rq.mode);
}

}  // namespace

uint8_t AspectOf(int32_t width, int32_t height)
{
    struct Row {
        int32_t w, h;
        uint8_t aspect;
    };
    static constexpr Row rows[] = {{640, 480, aspect_640x480},   {1280, 720, aspect_1280x720},
                                   {1280, 480, aspect_1280x480}, {720, 480, aspect_720x480},
                                   {720, 576, aspect_720x576},   {640, 390, aspect_640x390},
                                   {640, 360, aspect_640x360}};
    for (const Row& r : rows)
        if (r.w == width && r.h == height)
            return r.aspect;
    return aspect_other;
}

bool IsPlausibleRect(const Rect& r)
{
    constexpr int32_t limit = 1 << 20;
    for (int32_t v : {r.left, r.top, r.right, r.bottom})
        if (v < -limit || v > limit)
            return false;
    return true;
}

BlitPlan PlanBlit(const BlitRequest& rq, BlitMemory& memory)
{
    BlitPlan plan;
    if (!IsPlausibleRect(rq.client) || !IsPlausibleRect(rq.src) || rq.screen.width < 0 || rq.screen.height < 0 ||
        rq.screen.width > (1 << 20) || rq.screen.height > (1 << 20))
        return plan;
    if (rq.aspect != memory.last_aspect || rq.mode != memory.last_mode) {
        memory.last_aspect = rq.aspect;
        memory.last_mode = rq.mode;
        plan.clearFirst = true;
    }
    plan.dest = rq.client;
    if (!rq.fullScreen)
        FitWindowed(plan.dest, rq.aspect);
    if (rq.mode == mode_channel1 || rq.mode == mode_channel2)
        Narrow(plan.dest, SideExcess(plan.dest, 4, 3) - 3);
    plan.src = SourceRect(rq.src, plan.dest, rq.mode);
    if (rq.fullScreen)
        PlanFullScreen(rq, memory, plan);
    return plan;
}
