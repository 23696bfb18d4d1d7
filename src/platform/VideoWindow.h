#pragma once
// The window a video channel draws into: the stand-in of a DirectDraw primary
// surface clipped to one window. Every operation may be called from the player
// thread; implementations must not call back into the engine.
#include "platform/Rect.h"
#include "platform/Surface.h"

namespace platform {

class VideoWindow {
public:
    virtual ~VideoWindow() = default;

    // The client area in screen coordinates.
    virtual Rect ClientRectOnScreen() const = 0;
    // The size of the screen the window is on.
    virtual Size ScreenSize() const = 0;
    // True in the full-screen view: the client area plus its 2-pixel border on
    // each side covers the screen.
    virtual bool IsFullScreen() const
    {
        const Rect c = ClientRectOnScreen();
        const Size s = ScreenSize();
        return c.Width() + 4 == s.width && c.Height() + 4 == s.height;
    }
    // Shows the part `src` of `surface` stretched into `dest` (screen coordinates,
    // clipped to the client area), turned by 180° when asked. The caller has
    // checked that `src` lies inside the surface and both are non-empty. False
    // when nothing could be shown.
    virtual bool Present(const Surface& surface, const Rect& src, const Rect& dest, bool rotate180) = 0;
    // Paints the whole client area black.
    virtual void Clear() = 0;
};

}  // namespace platform
