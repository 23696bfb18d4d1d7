#include "controls/MaskedBitmap.h"

#include <QPainter>

namespace controls {

void BuildMask(MaskedBitmap& bitmap, COLORREF key, int x, int y)
{
    QImage& image = bitmap.image;
    bitmap.mask = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
    bitmap.mask.fill(0u);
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

static void Blit(QImage& target, const QRect& to, const QImage& source, QPoint from,
                 QPainter::CompositionMode mode)
{
    QPainter p(&target);
    p.setCompositionMode(mode);
    p.drawImage(to.topLeft(), source, QRect(from, to.size()));
}

void DrawBitmapPart(QImage& target, int x, int y, int w, int h, const MaskedBitmap& source,
                    int sx, int sy, bool transparent)
{
    if (w <= 0 || h <= 0 || source.IsNull())
        return;
    const QRect to(x, y, w, h);
    if (!transparent || source.mask.isNull()) {
        Blit(target, to, source.image, {sx, sy}, QPainter::CompositionMode_Source);
        return;
    }
    Blit(target, to, source.mask, {sx, sy}, QPainter::RasterOp_SourceAndDestination);
    Blit(target, to, source.image, {sx, sy}, QPainter::RasterOp_SourceOrDestination);
}

MaskedBitmap ScaledTo(const MaskedBitmap& bitmap, QSize size)
{
    if (bitmap.IsNull() || bitmap.image.size() == size || size.isEmpty())
        return bitmap;
    MaskedBitmap out;
    out.image = bitmap.image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!bitmap.mask.isNull())
        out.mask = bitmap.mask.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return out;
}

} // namespace controls
