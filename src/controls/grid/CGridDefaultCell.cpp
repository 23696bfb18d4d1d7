/*
 * Sets the fallback format and colours, then passes the application's font through SetFont, which
 * stores it and calls Measure to derive the margin and default size.
 */
#include "controls/grid/CGridDefaultCell.h"

#include <QFontMetrics>
#include <QGuiApplication>

namespace controls {

CGridDefaultCell::CGridDefaultCell()
{
    SetFormat(DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetTextClr(CLR_DEFAULT);
    SetBackClr(CLR_DEFAULT);
    if (qGuiApp) {
        const LOGFONT lf = FromQFont(QGuiApplication::font());
        SetFont(&lf);
    } else {
        // Without an application object Measure uses fixed values, which stay until a later
        // SetFont.
        Measure();
    }
}

void CGridDefaultCell::SetData(intptr_t /*data*/) { GRID_CHECK(!"a default cell keeps no data"); }

void CGridDefaultCell::SetState(uint32_t /*state*/) { GRID_CHECK(!"a default cell keeps no state"); }

void CGridDefaultCell::SetCoords(int /*row*/, int /*col*/) { GRID_CHECK(!"a default cell has no position"); }

void CGridDefaultCell::SetFont(const LOGFONT* font)
{
    GRID_CHECK(font);
    if (!font)
        return;
    // Measure reads m_Font, so it has to be assigned first.
    m_Font = ToQFont(*font);
    CGridCell::SetFont(font);
    Measure();
}

// Null while the font counts as default; GetFontObject still returns m_Font then.
const LOGFONT* CGridDefaultCell::GetFont() const { return IsDefaultFont() ? nullptr : CGridCell::GetFont(); }

void CGridDefaultCell::Measure()
{
    if (!qGuiApp) {
        // Nothing to measure with before the application exists.
        SetMargin(3);
        m_Size = QSize(40, 16);
        return;
    }
    const QFontMetrics fm(m_Font);
    SetMargin(static_cast<uint32_t>(fm.horizontalAdvance(QLatin1Char(' '))));
    // Room for twelve wide letters and a space on each side; a font height of 16 gives 24.
    m_Size = QSize(fm.horizontalAdvance(QStringLiteral(" XXXXXXXXXXXX ")), fm.height() * 3 / 2);
}

}  // namespace controls
