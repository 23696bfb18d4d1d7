/*
 * Stateless arithmetic from font measurements to base units, and from those to pixels.
 */
#include "app/dialogs/scaler/DialogUnits.h"

namespace app {

namespace {

double PointsToPixels(int pointSize, double dpi) { return pointSize * dpi / 72.0; }

}  // namespace

// An extent of 338 gives 338 / 26 = 13, then 14 / 2 = 7: an average width of 6.5 rounds up.
DialogBaseUnits BaseUnitsOf(int lettersExtent, int textHeight) { return {(lettersExtent / 26 + 1) / 2, textHeight}; }

// With u = 6, 235 units give 352.5 + 0.5 = 353. The cast cuts toward zero, so negative units do
// not round the same way.
int PixelsX(int units, const DialogBaseUnits& base) { return static_cast<int>(units * base.u * 0.25 + 0.5); }

int PixelsY(int units, const DialogBaseUnits& base) { return static_cast<int>(units * base.v * 0.125 + 0.5); }

PixelBox PixelsOf(int16_t x, int16_t y, int16_t cx, int16_t cy, const DialogBaseUnits& base)
{
    return {PixelsX(x, base), PixelsY(y, base), PixelsX(cx, base), PixelsY(cy, base)};
}

DialogFontSpec FontOf(const TemplateLayout& layout)
{
    DialogFontSpec spec;
    if (!layout.hasFont)
        return spec;
    spec.pointSize = layout.font.pointSize < 0 ? -layout.font.pointSize : layout.font.pointSize;
    spec.weight = layout.font.weight;
    spec.italic = layout.font.italic != 0;
    spec.face = layout.font.face;
    return spec;
}

int DialogFontHeight(int pointSize, double dpi) { return -static_cast<int>(PointsToPixels(pointSize, dpi) + 0.5); }

// 8 points at 96 dpi are 10.67 pixels, giving -12 here and -11 for the dialog.
int ControlFontHeight(int pointSize, double dpi) { return -static_cast<int>(PointsToPixels(pointSize, dpi) + 1.5); }

}  // namespace app
