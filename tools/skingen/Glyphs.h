#pragma once
// Button symbols, each drawn into a square-ish box in one colour.

#include <QColor>
#include <QRectF>

class QPainter;

namespace skingen {

enum class Glyph {
    Play,
    Pause,
    Stop,
    Next,
    Back,
    Open,
    Save,
    Snapshot,
    ToolBox,
    Delete,
    Min,
    Exit,
    Unlock,
    GSensor,
    Map,
    Ch1,
    Ch2,
    Both,
    Mph,
    Kmh,
    Repair,
    Dock,
    Kml,
    Rotate,
    RepeatOff,
    RepeatOn,
    DisplaySize,
};

void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& colour);

}  // namespace skingen
