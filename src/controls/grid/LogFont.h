#pragma once
// A font as cells and grid items describe it: the 92-byte logical-font record
// that owners fill in, with its conversion to and from Qt fonts.

#include <QFont>

#include <cstdint>

namespace controls {

#pragma pack(push, 1)
struct LOGFONT {
    int32_t lfHeight = 0;          // [0x00] < 0: character height in pixels; > 0: cell height
    int32_t lfWidth = 0;           // [0x04] average width, 0 = from the height
    int32_t lfEscapement = 0;      // [0x08] text angle in tenths of a degree (900 = upwards)
    int32_t lfOrientation = 0;     // [0x0C] glyph angle in tenths of a degree
    int32_t lfWeight = 0;          // [0x10] 0 = normal, 100 .. 900
    uint8_t lfItalic = 0;          // [0x14]
    uint8_t lfUnderline = 0;       // [0x15]
    uint8_t lfStrikeOut = 0;       // [0x16]
    uint8_t lfCharSet = 0;         // [0x17]
    uint8_t lfOutPrecision = 0;    // [0x18]
    uint8_t lfClipPrecision = 0;   // [0x19]
    uint8_t lfQuality = 0;         // [0x1A]
    uint8_t lfPitchAndFamily = 0;  // [0x1B]
    char16_t lfFaceName[32] = {};  // [0x1C] face name, NUL-terminated UTF-16
};
#pragma pack(pop)
static_assert(sizeof(LOGFONT) == 92, "LOGFONT is the 92-byte record owners fill in");

// lfQuality values with a Qt counterpart.
constexpr uint8_t NONANTIALIASED_QUALITY = 3;
constexpr uint8_t ANTIALIASED_QUALITY = 4;

bool operator==(const LOGFONT& a, const LOGFONT& b);

// Returns the Qt font a logical font describes; the escapement has no Qt counterpart
// and is left to the caller.
QFont ToQFont(const LOGFONT& lf);
// Returns the logical font of a Qt font; point sizes become pixel heights at 96 dpi.
LOGFONT FromQFont(const QFont& font);

}  // namespace controls
