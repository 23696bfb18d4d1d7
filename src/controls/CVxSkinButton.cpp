#include "controls/CVxSkinButton.h"

#include "controls/SkinBitmaps.h"
#include "controls/base/SysColors.h"
#include "controls/base/VirtualKeys.h"

#include <QMouseEvent>
#include <QPainter>

namespace controls {

namespace {
// The system colour of disabled text; the shared table has no name for it.
constexpr int kColorGrayText = 17;
}  // namespace

CVxSkinButton::CVxSkinButton(QWidget* parent) : QPushButton(parent), m_crText(GetSysColor(COLOR_BTNTEXT))
{
    // Plain push buttons: Enter in a dialog never presses one of them.
    setAutoDefault(false);
    setDefault(false);
    setMouseTracking(true);
}

void CVxSkinButton::SetSkin(unsigned id)
{
    m_bmStrip = LoadSkinBitmap(id);
    m_nFrameWidth = m_bmStrip.width() / 4;
    m_nFrameHeight = m_bmStrip.height();
    resize(m_nFrameWidth, m_nFrameHeight);
    updateGeometry();
    update();
}

void CVxSkinButton::GetFrameSize(int* width, int* height) const
{
    if (width)
        *width = m_nFrameWidth;
    if (height)
        *height = m_nFrameHeight;
}

void CVxSkinButton::SetHighlight(bool highlight)
{
    m_bForcedHighlight = highlight;
    m_bHover = highlight;
    update();
}

CVxSkinButton::Frame CVxSkinButton::CurrentFrame() const
{
    if (!isEnabled())
        return kDisabled;
    if (isDown())
        return kPressed;
    return m_bHover ? kHover : kNormal;
}

void CVxSkinButton::DrawText(QPainter& dc, const QRect& rect, COLORREF colour) const
{
    dc.setPen(ToQColor(colour));
    dc.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void CVxSkinButton::DrawItem(QPainter& dc, const QRect& rect)
{
    const Frame frame = CurrentFrame();
    if (m_nFrameWidth > 0 && m_nFrameHeight > 0) {
        dc.setCompositionMode(QPainter::CompositionMode_Source);
        dc.drawImage(rect.topLeft(), m_bmStrip, QRect(frame * m_nFrameWidth, 0, m_nFrameWidth, m_nFrameHeight));
        dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (text().isEmpty())
        return;
    QRect textRect = rect.adjusted(2, 0, -2, 0);
    dc.setFont(font());
    if (frame == kDisabled) {
        // Engraved: a light copy below right of the grey text.
        DrawText(dc, textRect, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(dc, textRect.translated(-1, -1), GetSysColor(kColorGrayText));
        return;
    }
    if (frame == kPressed)
        textRect.translate(2, 1);
    DrawText(dc, textRect, m_crText);
}

void CVxSkinButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawItem(p, rect());
}

void CVxSkinButton::TrackHover()
{
    if (m_bHover)
        return;
    if (!m_bManualHighlight)
        m_bHover = true;
    update();
}

// Hover starts with the first move over the button (mouse tracking is on), not
// with an enter event: a window that opens under a resting cursor gets an
// enter without the leave that would end it.
void CVxSkinButton::OnMouseMove(uint32_t flags, QPoint point)
{
    if (m_bPressed && (flags & MK_LBUTTON)) {
        // Pushed only while the cursor is over the button, as often as it leaves and returns.
        const bool over = hitButton(point);
        if (over != isDown()) {
            setDown(over);
            update();
        }
        return;
    }
    TrackHover();
}

void CVxSkinButton::OnMouseLeave()
{
    if (!m_bManualHighlight && !m_bForcedHighlight)
        m_bHover = false;
    update();
}

void CVxSkinButton::OnLButtonDown()
{
    if (m_bHover && !m_bManualHighlight && !m_bForcedHighlight)
        m_bHover = false;
}

void CVxSkinButton::OnLButtonUp() { m_bPressed = false; }

void CVxSkinButton::OnKillFocus() { m_bPressed = false; }

void CVxSkinButton::mouseMoveEvent(QMouseEvent* e)
{
    OnMouseMove(MouseFlagsFromQt(e->buttons(), e->modifiers()), e->position().toPoint());
    QPushButton::mouseMoveEvent(e);
}

void CVxSkinButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(e);
        return;
    }
    OnLButtonDown();
    QPushButton::mousePressEvent(e);
    m_bPressed = isDown();
}

void CVxSkinButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnLButtonUp();
    QPushButton::mouseReleaseEvent(e);
}

void CVxSkinButton::leaveEvent(QEvent* e)
{
    OnMouseLeave();
    QPushButton::leaveEvent(e);
}

void CVxSkinButton::focusOutEvent(QFocusEvent* e)
{
    OnKillFocus();
    QPushButton::focusOutEvent(e);
}

}  // namespace controls
