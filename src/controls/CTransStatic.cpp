#include "controls/CTransStatic.h"

#include "controls/MaskedBitmap.h"

#include <QPainter>

namespace controls {

CTransStatic::CTransStatic(QWidget* parent) : QLabel(parent)
{
    // A static's text starts at the top left and wraps.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    SetTextColor(m_crText);
}

void CTransStatic::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ToQColor(colour));
    setPalette(pal);
}

void CTransStatic::SetWindowText(const QString& text)
{
    setText(text);
    repaint();
}

QImage CTransStatic::SetBitmap(const QImage& bitmap)
{
    QImage old = m_bitmap;
    m_bitmap = bitmap;
    update();
    return old;
}

void CTransStatic::OnEraseBkgnd(QPainter& dc)
{
    if (!m_bmBackground.isNull()) {
        dc.drawImage(0, 0, m_bmBackground);
        return;
    }
    QWidget* parent = parentWidget();
    if (!parent || size().isEmpty())
        return;
    // Only the parent's own painting: siblings and this control stay out of the copy.
    m_bmBackground = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_bmBackground.fill(Qt::transparent);
    parent->render(&m_bmBackground, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
}

void CTransStatic::DrawBitmap(QPainter& dc) const
{
    if (m_bitmap.isNull() || size().isEmpty())
        return;
    // The bitmap on a red field of the control's size, so that whatever it does
    // not cover is see-through too.
    MaskedBitmap image;
    image.image = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    image.image.fill(ToQColor(kTransparent));
    {
        QPainter p(&image.image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_bitmap.convertToFormat(QImage::Format_RGB32));
    }
    BuildMask(image, kTransparent, 0, 0);
    QImage layer(size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    DrawBitmapPart(layer, 0, 0, width(), height(), image, 0, 0, true);
    dc.drawImage(0, 0, layer);
}

void CTransStatic::paintEvent(QPaintEvent* e)
{
    {
        QPainter p(this);
        OnEraseBkgnd(p);
        if (!m_bitmap.isNull()) {
            DrawBitmap(p);
            return;
        }
    }
    QLabel::paintEvent(e);
}

// The copy belongs to the spot it was taken from; a control that moves or
// changes size takes a new one rather than showing the old spot's pixels.
void CTransStatic::moveEvent(QMoveEvent* e)
{
    m_bmBackground = QImage();
    QLabel::moveEvent(e);
}

void CTransStatic::resizeEvent(QResizeEvent* e)
{
    m_bmBackground = QImage();
    QLabel::resizeEvent(e);
}

}  // namespace controls
