#pragma once
// A bitmap with an optional colour-key mask, and the two ways of drawing a
// part of it: copied as it is, or through the mask so that key-coloured pixels
// keep what the target already holds.

#include "controls/base/ColorRef.h"

#include <QImage>

namespace controls {

// Key value that means "the colour of the bitmap's pixel at (x, y)".
constexpr COLORREF kKeyFromPixel = 0xFF000000u;

struct MaskedBitmap {
    QImage image;  // ARGB32 premultiplied
    QImage mask;   // empty when the bitmap is drawn opaque

    bool IsNull() const { return image.isNull(); }
    void Clear()
    {
        image = QImage();
        mask = QImage();
    }
};

// Builds the bitmap's mask: set (all bits) where the image has the key colour,
// clear elsewhere; those image pixels are cleared to zero so that the AND and
// OR passes of DrawBitmapPart leave the target visible there. With
// kKeyFromPixel the key is the pixel at (x, y); a point outside the image
// matches nothing.
void BuildMask(MaskedBitmap& bitmap, COLORREF key, int x, int y);

// Copies the source part (sx, sy, w, h) to (x, y) of the target: opaque, or through
// the mask (target AND mask, then OR image) when transparent and a mask exists.
void DrawBitmapPart(QImage& target, int x, int y, int w, int h, const MaskedBitmap& source, int sx, int sy,
                    bool transparent);

// Returns the bitmap stretched to the size (nearest pixel, so key colours stay exact).
MaskedBitmap ScaledTo(const MaskedBitmap& bitmap, QSize size);

}  // namespace controls
