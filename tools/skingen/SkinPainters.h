#pragma once
// Painters of the skin's bitmap kinds. Each returns an opaque image of the
// asked size; see-through parts use the key colour their users expect.

#include "Glyphs.h"

#include <QImage>

namespace skingen {

QImage PaintBackground(QSize size);
// Four frames side by side: normal, hover, pressed, disabled. `lit` draws the
// normal frame highlighted (a toggle that is on).
QImage PaintButtonStrip(QSize size, Glyph glyph, bool lit = false);
// A rounded track across the bitmap; `active` in the accent colour, `keyed` on
// the slider key colour instead of the band behind it.
QImage PaintChannel(QSize size, bool active, bool keyed, const QColor& behind);
QImage PaintThumb(QSize size, bool pressed, bool keyed, const QColor& behind);
// Pictures of the transparent statics, on pure red.
QImage PaintLogo(QSize size);
// The program's icon: an opaque tile with the play sign.
QImage PaintAppIcon(QSize size);
QImage PaintSatellite(QSize size, bool fix);
QImage PaintCompass(QSize size, int headingIndex);
QImage PaintSpeaker(QSize size);
// The list's row images, cells as square as the strip is high.
QImage PaintListImages(QSize size);
QImage PaintRuler(QSize size);

}  // namespace skingen
