/*
 * Converts channel by channel, so QRgb 0xFF112233 becomes COLORREF 0x00332211 and turns back into
 * an opaque colour.
 */
#include "controls/base/ColorRef.h"

namespace controls {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

COLORREF FromQRgb(QRgb rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

}  // namespace controls
