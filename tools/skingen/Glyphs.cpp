/*
 * Draws button symbols as vector shapes, so one routine serves all button sizes. DrawGlyph saves
 * the painter, turns on smoothing and passes the glyph to the helper for its family, then restores
 * the painter; the helpers therefore change pen and brush without cleaning up. The shape helpers
 * use the box height as their unit and measure from the box centre, so a wide box does not stretch
 * a symbol. Only text labels take the box width into account.
 */
#include "Glyphs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace skingen {

namespace {

// The tip sits at half height on the side chosen by the flag, and the opposite side is the full
// height of the rectangle.
QPainterPath Triangle(const QRectF& r, bool right)
{
    QPainterPath path;
    if (right) {
        path.moveTo(r.left(), r.top());
        path.lineTo(r.right(), r.center().y());
        path.lineTo(r.left(), r.bottom());
    } else {
        path.moveTo(r.right(), r.top());
        path.lineTo(r.left(), r.center().y());
        path.lineTo(r.right(), r.bottom());
    }
    path.closeSubpath();
    return path;
}

// Round caps and joins let strokes that are drawn separately meet without notches at the corners.
QPen Stroke(const QColor& c, double width) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Label(QPainter& p, const QRectF& box, const QColor& c, const QString& text)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    // The largest size whose text still fits the frame with a pixel to spare.
    for (int px = static_cast<int>(box.height() * 0.62); px >= 6; --px) {
        // The search starts at 62% of the box height and goes down a pixel at a time: a box 20
        // high starts at 12. Size 6 is the floor, so a text too wide even then is still drawn at
        // 6. A box so low that the start is below 6 skips the loop and keeps the font's default
        // size.
        font.setPixelSize(px);
        // A text may be up to 2 wider than the box; the drawing rectangle below is widened by 2 on
        // both sides to make room for it.
        if (QFontMetricsF(font).horizontalAdvance(text) <= box.width() + 2)
            break;
    }
    p.setFont(font);
    p.setPen(c);
    p.drawText(box.adjusted(-2, 0, 2, 0), Qt::AlignCenter, text);
}

void Transport(QPainter& p, Glyph g, const QRectF& b, const QColor& c)
{
    const double u = b.height();
    // A centred square with sides of 0.64 of the height, which the transport symbols are built on.
    const QRectF sq(b.center().x() - u * 0.32, b.center().y() - u * 0.32, u * 0.64, u * 0.64);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    switch (g) {
    // A triangle's centre of mass lies nearer its flat side, so it is moved 0.08 of the height to
    // the right to look centred.
    case Glyph::Play: p.drawPath(Triangle(sq.adjusted(u * 0.08, 0, u * 0.08, 0), true)); break;
    case Glyph::Pause:
        // Both bars are 0.18 wide and 0.06 in from the edge of the square, which leaves a gap of
        // 0.16 between them.
        p.drawRoundedRect(QRectF(sq.left() + u * 0.06, sq.top(), u * 0.18, sq.height()), 1, 1);
        p.drawRoundedRect(QRectF(sq.right() - u * 0.24, sq.top(), u * 0.18, sq.height()), 1, 1);
        break;
    case Glyph::Stop: p.drawRoundedRect(sq.adjusted(u * 0.04, u * 0.04, -u * 0.04, -u * 0.04), 1.5, 1.5); break;
    case Glyph::Next:
    case Glyph::Back: {
        const bool right = g == Glyph::Next;
        // Each half is 0.32 + 0.08 = 0.40 of the height wide. Two of them end to end span 0.80,
        // reaching 0.08 past the square on both sides, so the pair stays centred.
        const QRectF half(sq.left() - u * 0.08, sq.top() + u * 0.06, sq.width() / 2 + u * 0.08, sq.height() - u * 0.12);
        p.drawPath(Triangle(half, right));
        p.drawPath(Triangle(half.translated(half.width(), 0), right));
        break;
    }
    default: break;
    }
}

void Document(QPainter& p, Glyph g, const QRectF& b, const QColor& c)
{
    const double u = b.height();
    const QPointF m = b.center();
    // The line width grows with the box but stops shrinking at 1.4, which takes effect for boxes
    // lower than about 16 pixels and keeps the lines visible.
    p.setPen(Stroke(c, std::max(1.4, u * 0.09)));
    p.setBrush(Qt::NoBrush);
    switch (g) {
    case Glyph::Open: {  // folder
        QPainterPath path;
        path.moveTo(m.x() - u * 0.36, m.y() + u * 0.26);
        path.lineTo(m.x() - u * 0.36, m.y() - u * 0.26);
        path.lineTo(m.x() - u * 0.12, m.y() - u * 0.26);
        path.lineTo(m.x() - u * 0.04, m.y() - u * 0.16);
        path.lineTo(m.x() + u * 0.36, m.y() - u * 0.16);
        path.lineTo(m.x() + u * 0.36, m.y() + u * 0.26);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Glyph::Save:  // arrow into a tray
        // The arrow ends at 0.08 below the centre and the tray floor lies at 0.3, so the two stay
        // apart.
        p.drawLine(QPointF(m.x(), m.y() - u * 0.32), QPointF(m.x(), m.y() + u * 0.08));
        p.drawPolyline(QPolygonF({QPointF(m.x() - u * 0.16, m.y() - u * 0.08), QPointF(m.x(), m.y() + u * 0.08),
                                  QPointF(m.x() + u * 0.16, m.y() - u * 0.08)}));
        p.drawPolyline(
            QPolygonF({QPointF(m.x() - u * 0.34, m.y() + u * 0.06), QPointF(m.x() - u * 0.34, m.y() + u * 0.3),
                       QPointF(m.x() + u * 0.34, m.y() + u * 0.3), QPointF(m.x() + u * 0.34, m.y() + u * 0.06)}));
        break;
    case Glyph::Snapshot:  // camera
        p.drawRoundedRect(QRectF(m.x() - u * 0.36, m.y() - u * 0.2, u * 0.72, u * 0.5), 2, 2);
        p.drawEllipse(QPointF(m.x(), m.y() + u * 0.05), u * 0.13, u * 0.13);
        p.drawLine(QPointF(m.x() - u * 0.14, m.y() - u * 0.28), QPointF(m.x() + u * 0.1, m.y() - u * 0.28));
        break;
    case Glyph::Delete:  // bin
        p.drawLine(QPointF(m.x() - u * 0.32, m.y() - u * 0.22), QPointF(m.x() + u * 0.32, m.y() - u * 0.22));
        p.drawLine(QPointF(m.x() - u * 0.08, m.y() - u * 0.32), QPointF(m.x() + u * 0.08, m.y() - u * 0.32));
        p.drawPolyline(
            QPolygonF({QPointF(m.x() - u * 0.24, m.y() - u * 0.14), QPointF(m.x() - u * 0.18, m.y() + u * 0.32),
                       QPointF(m.x() + u * 0.18, m.y() + u * 0.32), QPointF(m.x() + u * 0.24, m.y() - u * 0.14)}));
        break;
    default: break;
    }
}

void Gear(QPainter& p, const QRectF& b, const QColor& c)
{
    const double u = b.height();
    const QPointF m = b.center();
    QPainterPath path;
    const int teeth = 8;
    // Sixteen points, 22.5 degrees apart, alternate between the outer radius 0.36 and the inner
    // radius 0.27, which gives eight pointed teeth.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a = M_PI * i / teeth;
        const double r = (i % 2 == 0) ? u * 0.36 : u * 0.27;
        const QPointF pt(m.x() + r * std::cos(a), m.y() + r * std::sin(a));
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    path.closeSubpath();
    // A painter path fills by the odd-even rule unless told otherwise, so this circle inside the
    // outline becomes a hole and not a second filled area.
    path.addEllipse(m, u * 0.11, u * 0.11);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

void Window(QPainter& p, Glyph g, const QRectF& b, const QColor& c)
{
    const double u = b.height();
    const QPointF m = b.center();
    p.setPen(Stroke(c, std::max(1.3, u * 0.1)));
    p.setBrush(Qt::NoBrush);
    const double k = u * 0.22;
    if (g == Glyph::Min) {
        p.drawLine(QPointF(m.x() - k, m.y() + k * 0.6), QPointF(m.x() + k, m.y() + k * 0.6));
    } else if (g == Glyph::Exit) {
        p.drawLine(QPointF(m.x() - k, m.y() - k), QPointF(m.x() + k, m.y() + k));
        p.drawLine(QPointF(m.x() - k, m.y() + k), QPointF(m.x() + k, m.y() - k));
    } else if (g == Glyph::Dock) {
        p.drawRect(QRectF(m.x() - u * 0.3, m.y() - u * 0.24, u * 0.6, u * 0.48));
        p.drawLine(QPointF(m.x() - u * 0.3, m.y() - u * 0.1), QPointF(m.x() + u * 0.3, m.y() - u * 0.1));
    } else if (g == Glyph::DisplaySize) {
        const double a = u * 0.32, t = u * 0.14;
        // The two signs mirror one L-shaped corner into all four quadrants. Its bend is at
        // distance a from the centre on both axes and its legs are t long.
        for (int sx : {-1, 1})
            for (int sy : {-1, 1})
                p.drawPolyline(
                    QPolygonF({QPointF(m.x() + sx * a, m.y() + sy * (a - t)), QPointF(m.x() + sx * a, m.y() + sy * a),
                               QPointF(m.x() + sx * (a - t), m.y() + sy * a)}));
    }
}

// Angles are in degrees, counted anticlockwise from three o'clock as Qt does, and a negative span
// runs clockwise. Qt takes them in sixteenths of a degree, hence the factor 16.
void Arc(QPainter& p, const QRectF& b, const QColor& c, int startDeg, int spanDeg)
{
    const double u = b.height();
    const QRectF ring(b.center().x() - u * 0.28, b.center().y() - u * 0.28, u * 0.56, u * 0.56);
    p.setPen(Stroke(c, std::max(1.4, u * 0.09)));
    p.setBrush(Qt::NoBrush);
    p.drawArc(ring, startDeg * 16, spanDeg * 16);
    // Arrow head at the end of the arc.
    const double a = (startDeg + spanDeg) * M_PI / 180.0;
    // The sine is subtracted because y grows downwards on the screen while the angles grow
    // anticlockwise.
    const QPointF tip(ring.center().x() + ring.width() / 2 * std::cos(a),
                      ring.center().y() - ring.height() / 2 * std::sin(a));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const double h = u * 0.14;
    const double d = spanDeg > 0 ? 1.0 : -1.0;
    // The direction of travel at the tip, turned round for clockwise arcs by d. For a start of 90
    // and a span of 270 the arc ends at three o'clock and this gives (0, -1), straight up.
    const QPointF along(-std::sin(a) * d, -std::cos(a) * d);
    // Points outwards from the ring's centre, at right angles to the direction of travel, and
    // gives the arrow head its width.
    const QPointF across(std::cos(a), -std::sin(a));
    p.drawPolygon(QPolygonF({tip + along * h, tip - across * h, tip + across * h}));
}

void Symbol(QPainter& p, Glyph g, const QRectF& b, const QColor& c)
{
    const double u = b.height();
    const QPointF m = b.center();
    p.setPen(Stroke(c, std::max(1.3, u * 0.08)));
    p.setBrush(Qt::NoBrush);
    switch (g) {
    case Glyph::Unlock:
        p.drawRoundedRect(QRectF(m.x() - u * 0.24, m.y() - u * 0.04, u * 0.48, u * 0.34), 1.5, 1.5);
        // Only the upper half of the shackle is drawn, and it is set to the right of the body's
        // middle. Its left leg stops just short of the body and its right end hangs free beyond
        // it, which makes the lock look open.
        p.drawArc(QRectF(m.x() - u * 0.06, m.y() - u * 0.36, u * 0.34, u * 0.44), 0, 180 * 16);
        p.drawLine(QPointF(m.x() - u * 0.06, m.y() - u * 0.14), QPointF(m.x() - u * 0.06, m.y() - u * 0.08));
        break;
    case Glyph::GSensor: {
        QPainterPath wave;
        wave.moveTo(m.x() - u * 0.36, m.y());
        wave.cubicTo(m.x() - u * 0.2, m.y() - u * 0.4, m.x() - u * 0.05, m.y() - u * 0.4, m.x(), m.y());
        // The second curve is the first turned half round about the centre. Their control points
        // next to the centre lie on one straight line, so the wave passes through without a kink.
        wave.cubicTo(m.x() + u * 0.05, m.y() + u * 0.4, m.x() + u * 0.2, m.y() + u * 0.4, m.x() + u * 0.36, m.y());
        p.drawPath(wave);
        break;
    }
    case Glyph::Map: {
        QPainterPath pin;
        pin.moveTo(m.x(), m.y() + u * 0.34);
        pin.cubicTo(m.x() - u * 0.42, m.y() - u * 0.08, m.x() - u * 0.2, m.y() - u * 0.38, m.x(), m.y() - u * 0.36);
        pin.cubicTo(m.x() + u * 0.2, m.y() - u * 0.38, m.x() + u * 0.42, m.y() - u * 0.08, m.x(), m.y() + u * 0.34);
        p.drawPath(pin);
        p.drawEllipse(QPointF(m.x(), m.y() - u * 0.1), u * 0.08, u * 0.08);
        break;
    }
    case Glyph::Repair:  // spanner: a handle with an open ring
        p.setPen(Stroke(c, std::max(2.0, u * 0.13)));
        p.drawLine(QPointF(m.x() - u * 0.26, m.y() + u * 0.26), QPointF(m.x() + u * 0.06, m.y() - u * 0.06));
        p.setPen(Stroke(c, std::max(1.4, u * 0.09)));
        // The ring covers 250 degrees from 100 to 350. The remaining 110 degrees open to the upper
        // right, opposite the handle.
        p.drawArc(QRectF(m.x() - u * 0.02, m.y() - u * 0.36, u * 0.36, u * 0.36), 100 * 16, 250 * 16);
        break;
    case Glyph::Rotate: Arc(p, b, c, 90, 270); break;
    case Glyph::RepeatOff:
    case Glyph::RepeatOn:
        // Two clockwise arcs, the second being the first turned by 180 degrees: one runs from 200
        // to 50, the other from 20 to -130. That leaves gaps of 30 degrees for the arrow heads. On
        // and off share this shape and differ only in the colour the caller passes.
        Arc(p, b, c, 200, -150);
        Arc(p, b, c, 20, -150);
        break;
    default: break;
    }
}

}  // namespace

void DrawGlyph(QPainter& p, Glyph g, const QRectF& box, const QColor& c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    switch (g) {
    case Glyph::Play:
    case Glyph::Pause:
    case Glyph::Stop:
    case Glyph::Next:
    case Glyph::Back: Transport(p, g, box, c); break;
    case Glyph::Open:
    case Glyph::Save:
    case Glyph::Snapshot:
    case Glyph::Delete: Document(p, g, box, c); break;
    case Glyph::ToolBox: Gear(p, box, c); break;
    case Glyph::Min:
    case Glyph::Exit:
    case Glyph::Dock:
    case Glyph::DisplaySize: Window(p, g, box, c); break;
    case Glyph::Ch1: Label(p, box, c, QStringLiteral("CH1")); break;
    case Glyph::Ch2: Label(p, box, c, QStringLiteral("CH2")); break;
    case Glyph::Both: Label(p, box, c, QStringLiteral("1+2")); break;
    case Glyph::Mph: Label(p, box, c, QStringLiteral("mph")); break;
    case Glyph::Kmh: Label(p, box, c, QStringLiteral("km/h")); break;
    case Glyph::Kml: Label(p, box, c, QStringLiteral("KML")); break;
    // Unlock, GSensor, Map, Repair, Rotate and the two repeat glyphs end up here. So does any
    // value added to the enum without a case of its own, and it draws nothing until Symbol knows
    // it.
    default: Symbol(p, g, box, c); break;
    }
    p.restore();
}

}  // namespace skingen
