/*
 * Draws on-screen text with a QPainter opened on a QImage that wraps the Surface's own pixels, so
 * the glyphs land in the surface without a copy. The constructor begins the painter and the
 * destructor ends it; the surface's memory must stay valid in between. Install registers the
 * factory that makes these canvases.
 */
#include "platform/qt/QtOsdCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QTransform>

#include <cmath>

namespace platform {

namespace {

QImage::Format ImageFormat(PixelFormat format)
{
    // B, G, R, X bytes are a little-endian 0xXXRRGGBB word.
    return format == PixelFormat::Rgb565 ? QImage::Format_RGB16 : QImage::Format_RGB32;
}

// ColorRef keeps red in its low byte: 0x0000FF gives QColor(255, 0, 0).
QColor ColourOf(ColorRef c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Sizes are points at 96 dots per inch, whatever the image's own resolution.
QFont QtFont(const OsdFont& font)
{
    QFont f(QString::fromStdString(font.face));
    // A pointTenths of 120 is 12 points, and 12 * 96 / 72 gives 16 pixels. The minimum of 1 is
    // there because Qt rejects a pixel size of zero or less.
    f.setPixelSize(std::max(1, int(std::lround(font.pointTenths / 10.0 * 96.0 / 72.0))));
    f.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    // Solid pixels, as the picture's own text on the screen has always been.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

}  // namespace

QtOsdCanvas::QtOsdCanvas(Surface& surface)
    : m_image(surface.Bits(), surface.Width(), surface.Height(), surface.Pitch(), ImageFormat(surface.Format()))
{
    m_painter.begin(&m_image);
    m_font.face = "Arial";
    m_font.pointTenths = 120;
    m_painter.setFont(QtFont(m_font));
}

QtOsdCanvas::~QtOsdCanvas() { m_painter.end(); }

void QtOsdCanvas::SetTransparentBackground() { m_painter.setBackgroundMode(Qt::TransparentMode); }

OsdFont QtOsdCanvas::SelectFont(const OsdFont& font)
{
    OsdFont previous = m_font;
    m_font = font;
    m_painter.setFont(QtFont(font));
    return previous;
}

void QtOsdCanvas::SetTurn180(int32_t width, int32_t height)
{
    // Maps (x, y) to (width - x, height - y), so (0, 0) lands on the opposite corner.
    m_painter.setWorldTransform(QTransform(-1, 0, 0, -1, width, height));
}

void QtOsdCanvas::DrawText(int32_t x, int32_t y, std::u16string_view text, ColorRef colour)
{
    if (!m_painter.isActive())
        return;
    m_painter.setPen(ColourOf(colour));
    const QString s = QString::fromUtf16(text.data(), qsizetype(text.size()));
    // drawText places the baseline, so adding the ascent makes y the top of the text.
    m_painter.drawText(QPoint(x, y + QFontMetrics(m_painter.font()).ascent()), s);
}

void QtOsdCanvas::Install()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    SetOsdCanvasMaker([](Surface& surface) -> std::unique_ptr<OsdCanvas> {
        if (!surface.Bits())
            return nullptr;
        return std::make_unique<QtOsdCanvas>(surface);
    });
}

}  // namespace platform
