#include "controls/CTextProgressCtrl.h"

#include "controls/CMemDC.h"
#include "controls/base/WinDraw.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace controls {

namespace {

// Truncates toward zero, kept inside int so that a position far outside the
// range cannot overflow.
int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(v, lo, hi)));
}

}  // namespace

// Not an opaque widget: with an empty range nothing is painted and the parent shows.
CTextProgressCtrl::CTextProgressCtrl(QWidget* parent) : QWidget(parent) {}

void CTextProgressCtrl::SetRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
}

double CTextProgressCtrl::Ratio() const
{
    return (static_cast<double>(m_nPos) - m_nLower) / (static_cast<double>(m_nUpper) - m_nLower);
}

int CTextProgressCtrl::SetPos(int pos)
{
    const int old = m_nPos;
    m_nPos = pos;
    // An empty range has no bar to draw (and nothing to divide by).
    if (m_nUpper == m_nLower)
        return old;
    const int barWidth = TruncToInt(width() * Ratio());
    if (barWidth != m_nBarWidth) {
        m_nBarWidth = barWidth;
        repaint();
    }
    return old;
}

void CTextProgressCtrl::SetWindowText(const QString& text)
{
    if (text == m_strText)
        return;
    m_strText = text;
    update();
}

int CTextProgressCtrl::GetWindowText(char16_t* buffer, int size) const
{
    if (!buffer || size <= 0)
        return 0;
    const int n = std::min(static_cast<int>(m_strText.size()), size - 1);
    std::copy_n(reinterpret_cast<const char16_t*>(m_strText.utf16()), n, buffer);
    buffer[n] = u'\0';
    return n;
}

QString CTextProgressCtrl::DisplayText() const
{
    if (!m_strText.isEmpty())
        return m_strText;
    return QStringLiteral("%1%").arg(TruncToInt(Ratio() * 100.0));
}

void CTextProgressCtrl::DrawBar(QPainter& dc) const
{
    const WinRect client = WinRect::FromQRect(rect());
    const int x = client.left + TruncToInt(client.Width() * Ratio());
    // Below the range the bar is empty, above it the rest is.
    const WinRect bar{client.left, client.top, std::clamp(x, client.left, client.right), client.bottom};
    const WinRect rest{bar.right, client.top, client.right, client.bottom};
    FillRectExact(dc, bar, m_crBarClr);
    FillRectExact(dc, rest, m_crBgClr);
    if (!m_bShowText)
        return;
    const QString text = DisplayText();
    dc.setFont(font());
    const std::pair<const WinRect*, COLORREF> passes[] = {{&bar, m_crBarTextClr}, {&rest, m_crTextClr}};
    for (const auto& [clip, colour] : passes) {
        if (clip->IsEmpty())
            continue;
        dc.setClipRect(clip->ToQRect());
        dc.setPen(ToQColor(colour));
        dc.drawText(client.ToQRect(), Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    dc.setClipping(false);
}

void CTextProgressCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_nLower >= m_nUpper)
        return;
    QImage canvas(size(), QImage::Format_ARGB32_Premultiplied);
    {
        CMemDC mem(&canvas, m_crBgClr);
        QPainter dc(&mem.Bitmap());
        DrawBar(dc);
    }
    p.drawImage(0, 0, canvas);
}

}  // namespace controls
