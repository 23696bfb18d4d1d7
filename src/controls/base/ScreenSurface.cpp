/*
 * Keeps a control's drawn pixels between paints, reallocating them only when the size changes.
 */
#include "controls/base/ScreenSurface.h"

#include <QPainter>

namespace controls {

void ScreenSurface::Resize(QSize size)
{
    if (m_image.size() == size)
        return;
    // A negative size becomes zero, which yields a null image that Present skips.
    QImage next(size.expandedTo(QSize(0, 0)), QImage::Format_ARGB32_Premultiplied);
    next.fill(Qt::transparent);
    if (!m_image.isNull() && !next.isNull()) {
        QPainter p(&next);
        // Copies old pixels with their alpha instead of blending them.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_image);
    }
    m_image = next;
}

void ScreenSurface::Present(QPainter& painter) const
{
    if (!m_image.isNull())
        painter.drawImage(0, 0, m_image);
}

}  // namespace controls
