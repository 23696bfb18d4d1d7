#pragma once
// Text drawn onto a Surface: the on-screen speed label and whatever else the
// engine writes over a picture. The engine knows only this interface; the
// interface layer installs the maker that draws with its own text engine.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Surface.h"

namespace platform {

// A font as the engine asks for it; the maker picks the nearest face it has.
struct OsdFont {
    std::string face;
    int32_t pointTenths = 0;  // size in tenths of a point, at 96 dots per inch
    int32_t weight = 400;     // 400 normal, 700 bold
};

class OsdCanvas {
public:
    virtual ~OsdCanvas() = default;
    // Text is drawn without filling its background.
    virtual void SetTransparentBackground() = 0;
    // Selects `font` for the text drawn next; answers the font selected before.
    virtual OsdFont SelectFont(const OsdFont& font) = 0;
    // Everything drawn after this is turned by 180 degrees within the
    // width × height area at the surface's top-left corner.
    virtual void SetTurn180(int32_t width, int32_t height) = 0;
    // Draws `text` with the top-left corner of its cell at (x, y).
    virtual void DrawText(int32_t x, int32_t y, std::u16string_view text, ColorRef colour) = 0;
};

using OsdCanvasMaker = std::function<std::unique_ptr<OsdCanvas>(Surface&)>;

// Installs the maker every later MakeOsdCanvas uses; an empty one removes it.
void SetOsdCanvasMaker(OsdCanvasMaker maker);
// A canvas over `surface`, or null when no maker is installed (text is then
// left out, the picture is unaffected).
std::unique_ptr<OsdCanvas> MakeOsdCanvas(Surface& surface);

}  // namespace platform
