#pragma once
// Colours as the controls' arithmetic sees them: a COLORREF keeps red in its
// lowest byte (0x0000FF is red), the reverse of QRgb's order.

#include <QColor>
#include <cstdint>

namespace controls {

using COLORREF = uint32_t;

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// Returns the opaque Qt colour of a COLORREF; the top byte is ignored.
QColor ToQColor(COLORREF c);
// Returns the COLORREF of a Qt colour's red, green and blue; alpha is dropped.
COLORREF FromQColor(const QColor& c);
COLORREF FromQRgb(QRgb rgb);

}  // namespace controls
