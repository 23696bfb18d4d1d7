/*
 * Draws lines, frames and focus marks from single pixels and plain fills, so edges land exactly
 * where the layout counts them.
 */
#include "controls/base/WinDraw.h"

#include <cstdlib>

namespace controls {

void DrawLineTo(QPainter& p, QPoint from, QPoint to, COLORREF colour)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    // Stepping along the longer axis leaves no gaps: (0,0) to (4,2) takes 4 steps with y 0, 0, 1,
    // 1.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0)
        return;
    // Integer stepping (not QPainter's line rasteriser) so the pixels are exact.
    p.save();
    p.setPen(ToQColor(colour));
    for (int i = 0; i < steps; ++i)
        p.drawPoint(from.x() + dx * i / steps, from.y() + dy * i / steps);
    p.restore();
}

void FillRectExact(QPainter& p, const WinRect& r, COLORREF colour)
{
    if (!r.IsEmpty())
        p.fillRect(r.ToQRect(), ToQColor(colour));
}

void DrawRectangle(QPainter& p, const WinRect& r, COLORREF pen, COLORREF brush)
{
    if (r.IsEmpty())
        return;
    FillRectExact(p, r, pen);
    // A rectangle up to two pixels wide or high has no inside, so this fill is skipped and the pen
    // colour covers it all.
    FillRectExact(p, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, brush);
}

static void XorPixel(QImage& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    image.setPixel(x, y, image.pixel(x, y) ^ 0x00FFFFFFu);
}

void XorFocusRect(QImage& image, const WinRect& r)
{
    if (r.IsEmpty())
        return;
    for (int x = r.left; x < r.right; x += 2) {
        XorPixel(image, x, r.top);
        // In a one-row rectangle both edges coincide, and a second inversion would undo the first.
        if (r.bottom - 1 != r.top)
            XorPixel(image, x, r.bottom - 1);
    }
    // Starts two rows down because the top edge already inverted the left corner, and stops before
    // the bottom row, which the loop above handled.
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        XorPixel(image, r.left, y);
        if (r.right - 1 != r.left)
            XorPixel(image, r.right - 1, y);
    }
}

}  // namespace controls
