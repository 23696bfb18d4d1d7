#pragma once
// Solid strips and the stepped vertical gradient of heading cells and headers.

#include "controls/base/ColorRef.h"
#include "controls/base/WinRect.h"

class QPainter;

namespace controls {

// Fills x, y, width x height with one colour.
void FillSolid(QPainter& p, int x, int y, int width, int height, COLORREF colour);

// Paints rect from `top` (upper rows) to `bottom` in solid strips of
// height / 255 rows (at least one), lowest strip first. When the height is not
// a multiple of the strip height, the last strip reaches up to strip - 1 rows
// above rect.top; callers that must not paint there clip. Nothing for an empty
// or upside-down rectangle.
void FillGradient(QPainter& p, const WinRect* rect, COLORREF top, COLORREF bottom);

}  // namespace controls
