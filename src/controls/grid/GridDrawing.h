#pragma once
// Text layout and the sunken edge as the cells' pixel arithmetic expects them.

#include "controls/base/WinRect.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <cstdint>

namespace controls {

// Returns the rectangle the text needs when laid out by `format` from rect's
// top-left corner: right and bottom are moved, left and top stay. With
// DT_WORDBREAK (and not DT_SINGLELINE) lines wrap at rect's width.
WinRect CalcTextRect(const QFontMetrics& fm, const QString& text, const WinRect& rect, uint32_t format);

// Draws the text into rect in the painter's pen colour and font, clipped to
// rect unless DT_NOCLIP; with DT_END_ELLIPSIS a single line that does not fit
// ends in "…". With DT_CALCRECT nothing is drawn and rect becomes the needed
// rectangle. Returns the height of the laid-out text.
int DrawText(QPainter& p, const QString& text, WinRect& rect, uint32_t format);

// Draws a one-pixel sunken edge on the outer ring of rect: dark shadow on the
// top and left, 3D light on the bottom and right.
void DrawSunkenInnerEdge(QPainter& p, const WinRect& rect);

}  // namespace controls
