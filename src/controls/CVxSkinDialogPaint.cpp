#include "controls/CVxSkinDialog.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace controls {

namespace {

struct Piece {
    QRect to;
    QRect from;
};

// The eight pieces in drawing order. Right and bottom pieces stand one pixel
// short of flush; the edges stretch a strip that starts at the bitmap's centre.
std::array<Piece, 8> Pieces(int bw, int bh, int W, int H)
{
    const int w = bw / 2, h = bh / 2, sw = bw / 10, sh = bh / 10;
    return {{
        {{0, 0, w, h}, {0, 0, w, h}},
        {{W - w - 1, 0, w, h}, {w, 0, w, h}},
        {{0, H - h - 1, w, h}, {0, h, w, h}},
        {{W - w - 1, H - h - 1, w, h}, {w, h, w, h}},
        {{w, H - h - 1, W - bw, h}, {w, h, sw, h}},
        {{w, 0, W - bw, h}, {w, 0, sw, h}},
        {{0, h, w, H - bh}, {0, h, w, sh}},
        {{W - w - 1, h, w, H - bh}, {w, h, w, sh}},
    }};
}

}  // namespace

QImage CVxSkinDialog::ComposeBackground(const QImage& bitmap, QSize client)
{
    if (bitmap.isNull() || client.isEmpty())
        return {};
    const int bw = bitmap.width(), bh = bitmap.height(), W = client.width(), H = client.height();
    QImage canvas(client, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&canvas);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The middle, which no piece covers when the window outgrows the bitmap,
    // continues the centre block the edges are stretched from.
    const QRect centre(bw / 2, bh / 2, std::max(1, bw / 10), std::max(1, bh / 10));
    p.drawImage(canvas.rect(), bitmap, centre.intersected(bitmap.rect()));
    for (const Piece& piece : Pieces(bw, bh, W, H)) {
        // A negative size would mirror the piece; such a piece has no room at all.
        if (piece.to.width() <= 0 || piece.to.height() <= 0 || piece.from.isEmpty())
            continue;
        p.drawImage(piece.to, bitmap, piece.from);
    }
    // The pieces leave the last column and row open: continue the border there.
    if (W >= 2)
        p.drawImage(QRect(W - 1, 0, 1, H), canvas.copy(W - 2, 0, 1, H));
    if (H >= 2)
        p.drawImage(QRect(0, H - 1, W, 1), canvas.copy(0, H - 2, W, 1));
    return canvas;
}

QRegion CVxSkinDialog::RoundRectRegion(const QRect& rect, int width, int height)
{
    if (rect.isEmpty())
        return {};
    const double a = std::min(width, rect.width()) / 2.0;
    const double b = std::min(height, rect.height()) / 2.0;
    if (a < 1.0 || b < 1.0)
        return QRegion(rect);
    QRegion region(rect.adjusted(0, static_cast<int>(b), 0, -static_cast<int>(b)));
    // Each corner row is inset by where the ellipse crosses the row's middle.
    for (int i = 0; i < static_cast<int>(b); ++i) {
        const double dy = (b - (i + 0.5)) / b;
        const int inset = static_cast<int>(std::lround(a - a * std::sqrt(std::max(0.0, 1.0 - dy * dy))));
        const int left = rect.left() + inset, span = rect.width() - 2 * inset;
        if (span <= 0)
            continue;
        region += QRect(left, rect.top() + i, span, 1);
        region += QRect(left, rect.bottom() - i, span, 1);
    }
    return region;
}

const QImage& CVxSkinDialog::Canvas()
{
    if (m_canvas.size() != size())
        m_canvas = ComposeBackground(m_bmBackground, size());
    return m_canvas;
}

void CVxSkinDialog::OnEraseBkgnd(QPainter& dc)
{
    if (!IsSkinned())
        return;
    // Composed off screen and copied in one go, so resizing does not flicker.
    dc.drawImage(0, 0, Canvas());
}

void CVxSkinDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    OnEraseBkgnd(p);
}

}  // namespace controls
