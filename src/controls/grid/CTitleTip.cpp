#include "controls/grid/CTitleTip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace controls {

namespace {

constexpr Qt::WindowFlags kTipFlags = Qt::ToolTip | Qt::FramelessWindowHint |
                                      Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                                      Qt::WindowDoesNotAcceptFocus;

} // namespace

CTitleTip::CTitleTip(QWidget* parent) : QWidget(parent, kTipFlags)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QString::fromLatin1(kWindowClassName));
}

CTitleTip::~CTitleTip()
{
    QObject::disconnect(m_FocusWatch);
}

bool CTitleTip::Create(QWidget* parent)
{
    if (m_bCreated)
        return true;
    m_pParentWnd = parent;
    // A tip left over when the program loses the focus would stay on top of
    // other programs' windows.
    m_FocusWatch = QObject::connect(qApp, &QApplication::focusChanged, this,
                                    [this](QWidget*, QWidget* now) {
                                        if (!now)
                                            Hide();
                                    });
    m_bCreated = true;
    return true;
}

void CTitleTip::Show(WinRect titleRect, const QString& text, int xOffset, const WinRect* hover,
                     const LOGFONT* font, COLORREF textColour, COLORREF backColour)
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
        return; // the text fits
    const QPoint topLeft = m_pParentWnd ? m_pParentWnd->mapToGlobal(QPoint(display.left, display.top))
                                        : QPoint(display.left, display.top);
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

void CTitleTip::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.fillRect(rect(), m_crBack == CLR_DEFAULT ? palette().toolTipBase().color() : ToQColor(m_crBack));
    p.setPen(m_crText == CLR_DEFAULT ? palette().toolTipText().color() : ToQColor(m_crText));
    p.setFont(m_Font);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_sText);
}

} // namespace controls
