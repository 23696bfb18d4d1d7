/*
 * Paints the skin pictures into 32-bit images without transparency. Where the background has to
 * show through, a fixed colour stands for it, and there are two ways to get there. Small pictures
 * are drawn smoothly over the band colour and KeyOut then replaces the pixels left untouched;
 * keyed channels and thumbs start on the key colour and are drawn without smoothing. The remaining
 * pictures are opaque and painted on the colour they will lie on.
 */
#include "SkinPainters.h"

#include "SkinTheme.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace skingen {

namespace {

// A new QImage has undefined contents, so it is filled before anything is drawn on it.
QImage Blank(QSize size, const QColor& fill)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// The statics sit on the bands: drawn smoothly over the band colour, whose
// untouched pixels then become the pure red that the statics see through.
QImage StaticCanvas(QSize size) { return Blank(size, SkinTheme::Band()); }

// The comparison is exact: smoothed edge pixels, being mixtures, keep their colour and blend into
// the band. Anything drawn in the exact band colour would become see-through as well. The image is
// taken by value and scanLine detaches it, so the caller's copy stays as it was.
QImage KeyOut(QImage image)
{
    const QRgb band = SkinTheme::Band().rgb(), key = SkinTheme::StaticKey().rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] == band)
                row[x] = key;
    }
    return image;
}

}  // namespace

QImage PaintBackground(QSize size)
{
    // The window stretches the strips that start at the centre, so every row is
    // uniform across and the middle rows are all alike.
    QImage image = Blank(size, SkinTheme::Body());
    QPainter p(&image);
    const int w = size.width(), h = size.height();
    // The top band takes rows 0 to 35, with two separating lines in rows 36 and 37. The bottom
    // band is the last 46 rows, which begin at row 554 for a height of 600, and its first row is
    // overdrawn by a line.
    p.fillRect(0, 0, w, 36, SkinTheme::Band());
    p.fillRect(0, 36, w, 1, SkinTheme::Line());
    p.fillRect(0, 37, w, 1, SkinTheme::Accent().darker(260));
    p.fillRect(0, h - 46, w, 46, SkinTheme::Band());
    p.fillRect(0, h - 46, w, 1, SkinTheme::Line());
    p.setPen(SkinTheme::Line());
    // An outline drawn with a one-pixel pen covers one pixel more than its rectangle's size, hence
    // the minus one to keep the right and bottom edges inside the image.
    p.drawRect(0, 0, w - 1, h - 1);
    return image;
}

// Draws one button frame: state 0 is at rest, 1 hovered, 2 pressed and 3 disabled. The colours
// start as those for rest and the later checks replace only what differs, so a disabled button
// keeps the resting fill.
static void PaintFrame(QPainter& p, const QRectF& r, Glyph glyph, int state, bool lit)
{
    // An inset of 1.5 puts the one-pixel outline on pixel centres, so its straight sides stay
    // sharp under smoothing.
    const QRectF face = r.adjusted(1.5, 1.5, -1.5, -1.5);
    const double radius = std::min(4.0, r.height() / 4);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = SkinTheme::Band(), edge = SkinTheme::Line(), glyphColour = SkinTheme::Glyph();
    if (state == 1) {
        fill = SkinTheme::Raised();
        edge = SkinTheme::Raised().lighter(130);
        glyphColour = SkinTheme::GlyphHover();
    }
    if (state == 2) {
        fill = SkinTheme::AccentDark();
        edge = SkinTheme::Accent();
        glyphColour = SkinTheme::GlyphHover();
    }
    if (state == 3) {
        edge = SkinTheme::Band().lighter(115);
        glyphColour = SkinTheme::GlyphDisabled();
    }
    // Being lit shows only at rest; the other states have their own colours, which take
    // precedence.
    if (lit && state == 0) {
        edge = SkinTheme::Accent();
        glyphColour = SkinTheme::Accent().lighter(130);
    }
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(face, radius, radius);
    const double side = r.height() - 4;
    // The symbol box leaves 2 pixels free above and below and is at most 1.6 times as wide as
    // high. A 45 by 24 frame gives a side of 20 and a box of 32 by 20; a 24 by 24 frame is limited
    // by its width to 20 by 20.
    QRectF box(0, 0, std::min(r.width() - 4, side * 1.6), side);
    if (r.width() <= r.height() + 4)
        box.setWidth(r.width() - 4);
    // A pressed symbol moves half a pixel down and right, so that it seems to give way.
    box.moveCenter(r.center() + (state == 2 ? QPointF(0.5, 0.5) : QPointF()));
    DrawGlyph(p, glyph, box, glyphColour);
}

QImage PaintButtonStrip(QSize size, Glyph glyph, bool lit)
{
    QImage image = Blank(size, SkinTheme::Band());
    QPainter p(&image);
    // The division drops any remainder, and leftover columns at the right keep the band colour. A
    // strip 180 wide has its frames at 0, 45, 90 and 135.
    const int fw = size.width() / 4;
    for (int state = 0; state < 4; ++state)
        PaintFrame(p, QRectF(state * fw, 0, fw, size.height()), glyph, state, lit);
    return image;
}

QImage PaintChannel(QSize size, bool active, bool keyed, const QColor& behind)
{
    QImage image = Blank(size, keyed ? SkinTheme::Key() : behind);
    QPainter p(&image);
    // The bar is a third of the height but at least 3 pixels, and centred. For a height of 11 it
    // is 3 high and covers rows 4 to 6; for 13 it is 4 high and covers rows 4 to 7.
    const int bar = std::max(3, size.height() / 3);
    const int y = (size.height() - bar) / 2;
    // No smoothing: blended edges against the key colour would show as a fringe.
    p.fillRect(0, y, size.width(), bar, active ? SkinTheme::Accent() : SkinTheme::Groove());
    // An active bar gets a lighter top row, drawn over the bar and therefore after it.
    if (active)
        p.fillRect(0, y, size.width(), 1, SkinTheme::Accent().lighter(125));
    return image;
}

QImage PaintThumb(QSize size, bool pressed, bool keyed, const QColor& behind)
{
    QImage image = Blank(size, keyed ? SkinTheme::Key() : behind);
    QPainter p(&image);
    // A keyed thumb has hard edges, since pixels mixed with the key colour would no longer match
    // it and would stay visible.
    p.setRenderHint(QPainter::Antialiasing, !keyed);
    // Half a pixel on each side keeps the one-pixel outline within the image.
    const QRectF r = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(pressed ? SkinTheme::Accent() : SkinTheme::Glyph().darker(140), 1));
    p.setBrush(pressed ? SkinTheme::GlyphHover() : SkinTheme::Glyph());
    p.drawEllipse(r);
    return image;
}

QImage PaintLogo(QSize size)
{
    QImage image = StaticCanvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(SkinTheme::Accent());
    // The badge is a square of height minus 6, so 24 for a logo 30 high. The triangle below uses
    // the same side and the same offsets 2 and 3, which must change together.
    p.drawRoundedRect(QRect(2, 3, h - 6, h - 6), 4, 4);
    QPainterPath play;
    play.moveTo(2 + (h - 6) * 0.36, 3 + (h - 6) * 0.26);
    play.lineTo(2 + (h - 6) * 0.74, 3 + (h - 6) * 0.5);
    play.lineTo(2 + (h - 6) * 0.36, 3 + (h - 6) * 0.74);
    play.closeSubpath();
    p.setBrush(SkinTheme::GlyphHover());
    p.drawPath(play);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(h * 6 / 10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(SkinTheme::GlyphHover());
    p.drawText(QRect(h + 2, 0, size.width() - h - 2, h), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("zrplay"));
    // KeyOut works on the pixels directly, so the painter has to finish with the image first.
    p.end();
    return KeyOut(image);
}

QImage PaintAppIcon(QSize size)
{
    // Opaque to its edges: the icon is a square tile, so it needs no mask.
    QImage image(size, QImage::Format_RGB32);
    image.fill(SkinTheme::Body());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(SkinTheme::Accent());
    p.drawRoundedRect(tile, size.width() / 6.0, size.height() / 6.0);
    const double w = tile.width(), h = tile.height();
    QPainterPath play;
    play.moveTo(tile.left() + w * 0.36, tile.top() + h * 0.24);
    play.lineTo(tile.left() + w * 0.78, tile.top() + h * 0.5);
    play.lineTo(tile.left() + w * 0.36, tile.top() + h * 0.76);
    play.closeSubpath();
    p.setBrush(SkinTheme::GlyphHover());
    p.drawPath(play);
    return image;
}

QImage PaintSatellite(QSize size, bool fix)
{
    QImage image = StaticCanvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Both pictures have the same shape, and the colour alone tells whether there is a fix.
    const QColor c = fix ? SkinTheme::Warm() : SkinTheme::GlyphDisabled().lighter(140);
    const QPointF m(size.width() / 2.0, size.height() / 2.0);
    const double u = std::min(size.width(), size.height());
    // The origin goes to the centre before the turn, so the satellite rotates about its own middle
    // and the coordinates below are offsets from it. With the steps swapped, the centre itself
    // would swing away.
    p.translate(m);
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(-u * 0.12, -u * 0.12, u * 0.24, u * 0.24));
    // The panels mirror each other and keep a gap of 0.06 to the body, which ends at 0.12 from the
    // centre.
    p.drawRect(QRectF(-u * 0.46, -u * 0.09, u * 0.28, u * 0.18));
    p.drawRect(QRectF(u * 0.18, -u * 0.09, u * 0.28, u * 0.18));
    p.fillRect(QRectF(-u * 0.02, u * 0.12, u * 0.04, u * 0.14), c);
    p.end();
    return KeyOut(image);
}

QImage PaintCompass(QSize size, int headingIndex)
{
    QImage image = StaticCanvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF m(size.width() / 2.0, size.height() / 2.0);
    const double r = std::min(size.width(), size.height()) / 2.0 - 1;
    p.translate(m);
    // Positive angles turn clockwise on the screen, so index 0 points up, 2 points right and 4
    // points down.
    p.rotate(45.0 * headingIndex);
    QPainterPath arrow;
    arrow.moveTo(0, -r);
    arrow.lineTo(r * 0.55, r * 0.8);
    // This point lies higher than the two tail corners and cuts the notch that shows which end is
    // the front.
    arrow.lineTo(0, r * 0.4);
    arrow.lineTo(-r * 0.55, r * 0.8);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(SkinTheme::Warm());
    p.drawPath(arrow);
    p.end();
    return KeyOut(image);
}

QImage PaintSpeaker(QSize size)
{
    QImage image = StaticCanvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double u = size.height();
    QPainterPath body;
    body.moveTo(u * 0.1, u * 0.36);
    body.lineTo(u * 0.3, u * 0.36);
    body.lineTo(u * 0.55, u * 0.14);
    body.lineTo(u * 0.55, u * 0.86);
    body.lineTo(u * 0.3, u * 0.64);
    body.lineTo(u * 0.1, u * 0.64);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(SkinTheme::Glyph());
    p.drawPath(body);
    p.setPen(QPen(SkinTheme::Glyph(), 1.2));
    p.setBrush(Qt::NoBrush);
    // Both sound waves span 60 degrees either side of three o'clock, so they open away from the
    // speaker. The second is larger and reaches further right, to 0.95 of the height against 0.8.
    p.drawArc(QRectF(u * 0.4, u * 0.3, u * 0.4, u * 0.4), -60 * 16, 120 * 16);
    p.drawArc(QRectF(u * 0.35, u * 0.14, u * 0.6, u * 0.72), -60 * 16, 120 * 16);
    p.end();
    return KeyOut(image);
}

static void PaintPadlock(QPainter& p, const QRectF& cell, const QColor& c)
{
    const double u = cell.height();
    p.setPen(QPen(c, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(cell.left() + u * 0.3, cell.top() + u * 0.1, u * 0.4, u * 0.5), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(cell.left() + u * 0.2, cell.top() + u * 0.42, u * 0.6, u * 0.48), 1.5, 1.5);
}

static void PaintWarning(QPainter& p, const QRectF& cell, const QColor& c)
{
    const double u = cell.height();
    QPainterPath tri;
    tri.moveTo(cell.left() + u * 0.5, cell.top() + u * 0.08);
    tri.lineTo(cell.left() + u * 0.94, cell.top() + u * 0.9);
    tri.lineTo(cell.left() + u * 0.06, cell.top() + u * 0.9);
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(tri);
    // The exclamation mark is painted over the triangle in white, the colour of the cell, and
    // looks cut out.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(cell.left() + u * 0.45, cell.top() + u * 0.34, u * 0.1, u * 0.32));
    p.drawRect(QRectF(cell.left() + u * 0.45, cell.top() + u * 0.72, u * 0.1, u * 0.1));
}

QImage PaintListImages(QSize size)
{
    // The lists are light (dark text on white), so the cells are white too.
    QImage image = Blank(size, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int cell = size.height();
    const QColor accents[] = {SkinTheme::Accent(), QColor(0x2e, 0xa0, 0x43), SkinTheme::Warm(),
                              QColor(0x8a, 0x63, 0xd2), QColor(0x6e, 0x76, 0x81)};
    // Counting starts at 1, which leaves the first cell blank. A 128 by 16 image has eight cells:
    // the padlock in 1, the warning in 2 and coloured dots in 3 to 7. Those five use each accent
    // once, and a wider image would start the colours again.
    for (int i = 1; i * cell < size.width(); ++i) {
        const QRectF r(i * cell, 0, cell, cell);
        if (i == 1)
            PaintPadlock(p, r, QColor(0xb0, 0x7d, 0x12));
        else if (i == 2)
            PaintWarning(p, r, QColor(0xd0, 0x30, 0x30));
        else {
            p.setPen(Qt::NoPen);
            p.setBrush(accents[(i - 3) % 5]);
            // The dot fills the middle half of the cell, 8 pixels across in a cell of 16.
            p.drawEllipse(r.adjusted(cell * 0.25, cell * 0.25, -cell * 0.25, -cell * 0.25));
        }
    }
    return image;
}

QImage PaintRuler(QSize size)
{
    // Tiled from x = 20 on in steps of width - 20, so ticks repeat every 10 pixels.
    QImage image = Blank(size, QColor(20, 20, 40));
    QPainter p(&image);
    const QColor tick(0x70, 0x78, 0x90);
    // The base line takes the bottom row, and the ticks below are placed to end just above it.
    p.fillRect(0, size.height() - 1, size.width(), 1, tick);
    for (int x = 0; x < size.width(); x += 10) {
        // Ticks at multiples of 50 are twice as long: 10 pixels against 5 for a height of 20. At a
        // width of 120 the tiling step is 100, a multiple of 50, so the long ticks also stay
        // evenly spaced across the joins; a width of 130 would break that.
        const int len = (x % 50 == 0) ? size.height() / 2 : size.height() / 4;
        p.fillRect(x, size.height() - 1 - len, 1, len, tick);
    }
    return image;
}

}  // namespace skingen
