/*
 * Turns a key colour into a mask plus zeroed image pixels, then draws with bitwise operations on
 * whole 32-bit pixels. BuildMask has to run before a transparent draw; without a mask
 * DrawBitmapPart falls back to a plain copy. The raw scan-line access requires image, mask and
 * target to be 32 bits per pixel.
 */
#include "controls/MaskedBitmap.h"

#include <QPainter>

namespace controls {

void BuildMask(MaskedBitmap& bitmap, COLORREF key, int x, int y)
{
    QImage& image = bitmap.image;
    bitmap.mask = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
    bitmap.mask.fill(0u);
    // RGB() leaves the top byte zero, so kKeyFromPixel cannot equal a real colour.
    bool haveKey = key != kKeyFromPixel;
    if (!haveKey && image.rect().contains(x, y)) {
        key = FromQRgb(image.pixel(x, y));
        haveKey = true;
    }
    if (!haveKey)
        return;
    for (int row = 0; row < image.height(); ++row) {
        auto* px = reinterpret_cast<QRgb*>(image.scanLine(row));
        auto* mk = reinterpret_cast<QRgb*>(bitmap.mask.scanLine(row));
        for (int col = 0; col < image.width(); ++col) {
            if (qAlpha(px[col]) == 255 && FromQRgb(px[col]) == key) {
                mk[col] = 0xFFFFFFFFu;
                px[col] = 0u;
            }
        }
    }
}

static void Copy(QImage& target, const QRect& to, const QImage& source, QPoint from)
{
    QPainter p(&target);
    // Source mode overwrites the target's alpha too, where the default mode would blend.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(to.topLeft(), source, QRect(from, to.size()));
}

// target = (target AND mask) OR image over the part, with every byte (alpha
// too) combined, so that a see-through target stays see-through under the key.
static void AndOrBlit(QImage& target, const QRect& to, const MaskedBitmap& source, QPoint from)
{
    // Scan lines are indexed unchecked, so the part is cut to both images first. The source is
    // moved into target coordinates: drawing at x 10 from source x 4, a 20-pixel-wide image covers
    // target columns 6 to 25.
    const QRect clipped =
        to.intersected(target.rect()).intersected(source.image.rect().translated(to.topLeft() - from));
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(target.scanLine(y));
        const int sy = y - to.top() + from.y();
        const auto* img = reinterpret_cast<const QRgb*>(source.image.constScanLine(sy));
        const auto* msk = reinterpret_cast<const QRgb*>(source.mask.constScanLine(sy));
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const int sx = x - to.left() + from.x();
            // At a key pixel, 0xFF336699 & 0xFFFFFFFF | 0 keeps the target; elsewhere the zero
            // mask clears it and the image pixel replaces it.
            dst[x] = (dst[x] & msk[sx]) | img[sx];
        }
    }
}

void DrawBitmapPart(QImage& target, int x, int y, int w, int h, const MaskedBitmap& source, int sx, int sy,
                    bool transparent)
{
    if (w <= 0 || h <= 0 || source.IsNull())
        return;
    const QRect to(x, y, w, h);
    if (!transparent || source.mask.isNull()) {
        Copy(target, to, source.image, {sx, sy});
        return;
    }
    AndOrBlit(target, to, source, {sx, sy});
}

MaskedBitmap ScaledTo(const MaskedBitmap& bitmap, QSize size)
{
    if (bitmap.IsNull() || bitmap.image.size() == size || size.isEmpty())
        return bitmap;
    MaskedBitmap out;
    out.image = bitmap.image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Scaled the same way as the image, so each mask pixel still belongs to the image pixel at its
    // position.
    if (!bitmap.mask.isNull())
        out.mask = bitmap.mask.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return out;
}

}  // namespace controls
