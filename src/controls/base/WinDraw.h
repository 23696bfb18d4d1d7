#pragma once
// Drawing primitives with the pixel rules the controls were laid out for.

#include "controls/base/ColorRef.h"
#include "controls/base/WinRect.h"

#include <QImage>
#include <QPainter>

namespace controls {

// Draws a one-pixel line from `from` towards `to`, leaving out the end pixel,
// so that joined segments never paint a corner twice.
void DrawLineTo(QPainter& p, QPoint from, QPoint to, COLORREF colour);

// Fills the rectangle exactly, right and bottom edges excluded.
void FillRectExact(QPainter& p, const WinRect& r, COLORREF colour);

// Outlines the rectangle inside its edges with the pen colour and fills the
// inside with the brush colour.
void DrawRectangle(QPainter& p, const WinRect& r, COLORREF pen, COLORREF brush);

// Inverts every other pixel of the rectangle's border (a dotted focus frame);
// drawing it twice restores the image. Alpha is left alone.
void XorFocusRect(QImage& image, const WinRect& r);

}  // namespace controls
