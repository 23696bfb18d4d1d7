#pragma once
// The arithmetic of laying a template out in pixels: base units from a font's
// measurements, dialog units to pixels, and the fonts' heights. Plain code.
#include <cstdint>
#include <string>

#include "app/dialogs/templates/DialogTemplateLayout.h"

namespace app {

// The 52 letters whose extent gives the average character width.
inline constexpr char kBaseUnitLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct DialogBaseUnits {
    int u = 0;  // pixels per 4 horizontal dialog units
    int v = 0;  // pixels per 8 vertical dialog units
};

struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelBox&) const = default;
};

// u = (extent / 26 + 1) / 2 and v = height, in integers.
DialogBaseUnits BaseUnitsOf(int lettersExtent, int textHeight);

// (int)(units x u / 4 + 0.5) and (int)(units x v / 8 + 0.5).
int PixelsX(int units, const DialogBaseUnits& base);
int PixelsY(int units, const DialogBaseUnits& base);
PixelBox PixelsOf(int16_t x, int16_t y, int16_t cx, int16_t cy, const DialogBaseUnits& base);

// The font a template asks for: its own, a negative point size made positive,
// or 8-point normal "Microsoft Sans Serif" when it names none.
struct DialogFontSpec {
    int pointSize = 8;
    int weight = 400;
    bool italic = false;
    std::u16string face = u"Microsoft Sans Serif";
    bool operator==(const DialogFontSpec&) const = default;
};
DialogFontSpec FontOf(const TemplateLayout& layout);

// Character heights in pixels, negative as the logical fonts take them: the
// dialog's -(int)(h + 0.5) and its controls' -(int)(h + 1.5), h = points x dpi / 72.
int DialogFontHeight(int pointSize, double dpi);
int ControlFontHeight(int pointSize, double dpi);

}  // namespace app
