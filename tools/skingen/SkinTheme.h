#pragma once
// The skin's palette: one place for the colours every bitmap shares, so the
// background, buttons and sliders match where they meet.

#include <QColor>

namespace skingen {

struct SkinTheme {
    static QColor Body() { return QColor(0x15, 0x17, 0x1b); }    // client area behind the views
    static QColor Band() { return QColor(0x1d, 0x20, 0x26); }    // title and control bands
    static QColor Line() { return QColor(0x2c, 0x31, 0x3a); }    // separators, outlines
    static QColor Raised() { return QColor(0x2a, 0x2f, 0x38); }  // hovered button face
    static QColor Accent() { return QColor(0x2f, 0x81, 0xf7); }  // active channel, pressed
    static QColor AccentDark() { return QColor(0x1f, 0x63, 0xc6); }
    static QColor Glyph() { return QColor(0xc9, 0xce, 0xd6); }
    static QColor GlyphHover() { return QColor(0xff, 0xff, 0xff); }
    static QColor GlyphDisabled() { return QColor(0x55, 0x5b, 0x66); }
    static QColor Groove() { return QColor(0x34, 0x39, 0x43); }
    static QColor Key() { return QColor(0xff, 0x00, 0xff); }        // colour-keyed slider parts
    static QColor StaticKey() { return QColor(0xff, 0x00, 0x00); }  // transparent statics
    static QColor Warm() { return QColor(0xff, 0x9f, 0x1c); }
};

}  // namespace skingen
