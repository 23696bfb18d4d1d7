#include "controls/grid/CTitleTip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace controls {

namespace {

constexpr Qt::WindowFlags kTipFlags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                      Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;

}  // namespace

CTitleTip::CTitleTip(QWidget* parent) : QWidget(parent, kTipFlags)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QString::fromLatin1(kWindowClassName));
}

CTitleTip::~CTitleTip() { QObject::disconnect(m_FocusWatch); }

bool CTitleTip::Create(QWidget* parent)
{
    if (m_bCreated)
        return true;
    m_pParentWnd = parent;
    // A tip left over when the program loses the focus would stay on top of
    // other programs' windows.
    m_FocusWatch = QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now)
            Hide();
    });
    m_bCreated = true;
    return true;
}

void CTitleTip::Show(WinRect titleRect, const QString& text, int xOffset, const WinRect* hover, const LOGFONT* font,
                     COLORREF textColour, COLORREF backColour)
{
    if (!m_bCreated)
        Create(parentWidget());
    if (titleRect.IsEmpty() || isVisible())
        return;
    // Kept in the parent's coordinates: the grid checks its own mouse moves against it.
    m_rectHover = hover ? *hover : titleRect;
    m_rectHover.right += 1;
    m_rectHover.bottom += 1;
    if (!QApplication::focusWidget())
        return;
    m_Font = font ? ToQFont(*font) : (m_pParentWnd ? m_pParentWnd->font() : QWidget::font());
    m_sText = QStringLiteral(" ") + text + QStringLiteral(" ");
    const int w = QFontMetrics(m_Font).horizontalAdvance(m_sText);
    WinRect display = titleRect;
    display.left = titleRect.left + xOffset;
    display.right = display.left + w + xOffset;
    if (display.right <= titleRect.right - xOffset)
        return;  // the text fits
    const QPoint topLeft =
        m_pParentWnd ? m_pParentWnd->mapToGlobal(QPoint(display.left, display.top)) : QPoint(display.left, display.top);
    m_crText = textColour;
    m_crBack = backColour;
    setGeometry(QRect(topLeft, QSize(display.Width(), display.Height())));
    show();
    raise();
    update();
}

void CTitleTip::Hide()
{
    if (isVisible())
        hide();
}

bool CTitleTip::OnParentMouseMove(QPoint point)
{
    if (!isVisible())
        return false;
    if (m_rectHover.Contains(point.x(), point.y()))
        return true;
    Hide();
    return false;
}

// While shown, the tip watches the program's input rather than holding the
// mouse: clicks and moves over it must still reach the grid unchanged.
void CTitleTip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    qApp->installEventFilter(this);
}

void CTitleTip::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool CTitleTip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // Runs before the move reaches the grid, so that a move onto another
        // cell finds the tip gone and can show that cell's text.
        if (m_pParentWnd)
            OnParentMouseMove(
                m_pParentWnd->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:  // a key that a shortcut takes never arrives as a press
        Hide();
        break;
    case QEvent::Leave: {
        // A pointer that left a widget holding the parent left the parent,
        // even where only the outer one hears of it.
        const auto* left = qobject_cast<const QWidget*>(watched);
        if (left && m_pParentWnd && (left == m_pParentWnd || left->isAncestorOf(m_pParentWnd)))
            Hide();
        break;
    }
    default: break;
    }
    return false;
}

void CTitleTip::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.fillRect(rect(), m_crBack == CLR_DEFAULT ? palette().toolTipBase().color() : ToQColor(m_crBack));
    p.setPen(m_crText == CLR_DEFAULT ? palette().toolTipText().color() : ToQColor(m_crText));
    p.setFont(m_Font);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_sText);
}

}  // namespace controls
