#pragma once
// A rectangle whose right and bottom edges lie just outside it, as the
// controls' layout arithmetic counts them: width = right - left.

#include <QRect>

#include "platform/Rect.h"

namespace controls {

struct WinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Whether the point lies inside; the right and bottom edges do not belong to it.
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }

    static WinRect FromXywh(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }
    static WinRect FromQRect(const QRect& r) { return FromXywh(r.x(), r.y(), r.width(), r.height()); }
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    // The engine's rectangle counts its edges the same way: the conversion only copies them.
    static WinRect FromRect(const platform::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
    platform::Rect ToRect() const { return {left, top, right, bottom}; }
};

}  // namespace controls
