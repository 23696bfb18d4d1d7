#pragma once
// One off-screen surface of a video channel.
#include <cstdint>
#include <memory>

#include "platform/Surface.h"

class CDDraw7Ctx;

class CDDS7Ctx {
public:
    // The plain off-screen capability, the only one the stand-in surfaces have.
    static constexpr uint32_t kCapsOffscreenPlain = 0x40;

    CDDS7Ctx() = default;
    virtual ~CDDS7Ctx() = default;
    CDDS7Ctx(const CDDS7Ctx&) = delete;
    CDDS7Ctx& operator=(const CDDS7Ctx&) = delete;

    // Replaces the held surface by a new one of `output`; false (and none held)
    // when it cannot be made. A null format means the display's own.
    bool Make(CDDraw7Ctx& output, int32_t width, int32_t height, const platform::PixelFormat* format, uint32_t caps);
    void Release() { m_surface.reset(); }

    // Source colour key; converted to the surface's pixel format.
    void SetColorKey(platform::ColorRef colour);
    // Fills the whole surface with `colour`.
    void Fill(platform::ColorRef colour);
    // Answers the bits per pixel with the surface's memory and pitch, or -1 with
    // null memory and pitch 0 when there is no surface.
    int Lock(uint8_t** memory, int32_t* pitch);
    void Unlock() {}

    platform::Surface* Get() const { return m_surface.get(); }

private:
    std::unique_ptr<platform::Surface> m_surface;
};
