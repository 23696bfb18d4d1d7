/*
 * Converts between the logical-font record and QFont, and compares records bytewise. The
 * conversions cover height, weight, style, smoothing and face name; the other fields are not
 * carried over.
 */
#include "controls/grid/LogFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace controls {

// The packed record has no padding, but characters after the face name's terminator count too, so
// equal-looking names can differ.
bool operator==(const LOGFONT& a, const LOGFONT& b) { return std::memcmp(&a, &b, sizeof(LOGFONT)) == 0; }

static QString FaceName(const LOGFONT& lf)
{
    const auto* begin = lf.lfFaceName;
    // The search stops at 32 units, so a name without a terminator is still read within the field.
    const auto* end = std::find(begin, begin + 32, u'\0');
    return QString::fromUtf16(begin, end - begin);
}

QFont ToQFont(const LOGFONT& lf)
{
    QFont font;
    const QString face = FaceName(lf);
    if (!face.isEmpty())
        font.setFamily(face);
    if (lf.lfHeight != 0)
        font.setPixelSize(std::abs(lf.lfHeight));
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfQuality == NONANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::NoAntialias);
    else if (lf.lfQuality == ANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

LOGFONT FromQFont(const QFont& font)
{
    LOGFONT lf;
    // pixelSize() is -1 for a font set in points; 12 points then become 16 pixels, stored as -16.
    const int px =
        font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
    lf.lfHeight = -px;
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    if (font.styleStrategy() & QFont::NoAntialias)
        lf.lfQuality = NONANTIALIASED_QUALITY;
    else if (font.styleStrategy() & QFont::PreferAntialias)
        lf.lfQuality = ANTIALIASED_QUALITY;
    // Taking at most 31 units leaves the last element of the zeroed array as terminator.
    const QString face = font.family().left(31);
    std::copy_n(reinterpret_cast<const char16_t*>(face.utf16()), face.size(), lf.lfFaceName);
    return lf;
}

}  // namespace controls
