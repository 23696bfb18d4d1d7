/*
 * Paints a gradient from the bottom up: each strip's colour is blended per channel by the rows
 * climbed so far, then handed to the solid fill.
 */
#include "controls/FillGradient.h"

#include <QPainter>

namespace controls {

void FillSolid(QPainter& p, int x, int y, int width, int height, COLORREF colour)
{
    if (width > 0 && height > 0)
        p.fillRect(QRect(x, y, width, height), ToQColor(colour));
}

static int Blend(int bottom, int top, int r, int h)
{
    return bottom + (top - bottom) * r / h;  // truncates toward zero, as the strips expect
}

void FillGradient(QPainter& p, const WinRect* rect, COLORREF top, COLORREF bottom)
{
    if (!rect)
        return;
    const int h = rect->Height();
    const int w = rect->Width();
    if (h <= 0)
        return;
    // For 600 rows s is 2, giving 300 strips; below 510 rows it stays 1.
    const int s = std::max(h / 255, 1);
    for (int t = h, r = 0; t > 0;) {
        t -= s;
        r += s;
        // r can pass h by up to s - 1, but that adds less than one colour level, which truncation
        // drops, so channels stay within 0..255.
        const COLORREF c =
            RGB(Blend(GetRValue(bottom), GetRValue(top), r, h), Blend(GetGValue(bottom), GetGValue(top), r, h),
                Blend(GetBValue(bottom), GetBValue(top), r, h));
        FillSolid(p, rect->left, rect->top + t, w, s, c);
    }
}

}  // namespace controls
