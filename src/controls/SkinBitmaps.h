#pragma once
// The skin's bitmaps: the built-in set drawn at build time, and the user's own
// files under "UI/" beside the working folder, which replace the built-in
// background and button strips one for one.

#include <QImage>
#include <QString>

namespace controls {

// Returns the file name under "UI/" that may replace the bitmap ("bg.bmp",
// "Stop.bmp", ...), or an empty string for bitmaps that only come built in.
QString SkinFileName(unsigned id);

// Returns the bitmap (ARGB32 premultiplied, opaque): the user's file when it
// exists and loads, else the built-in one; a null image when neither exists.
QImage LoadSkinBitmap(unsigned id);

// Returns the built-in bitmap stored under a name ("logo", "volume_icon"), or null.
QImage LoadNamedSkinBitmap(const QString& name);

// Finds a file below the working folder whose path matches `relative` ignoring
// case ("ui/STOP.BMP" finds "UI/Stop.bmp"); empty when there is none.
QString FindFileNoCase(const QString& relative);

}  // namespace controls
