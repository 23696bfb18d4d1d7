// Colours, fonts and the desktop settings the grid follows.
#include "controls/grid/CGridCtrl.h"

#include "controls/base/SysColors.h"

#include <QApplication>
#include <QEvent>

namespace controls {

// Holds the grid's colours and fonts and moves its default cells along when the desktop settings
// change. The two colour setters only store their values, which PaintPass hands to the cells it
// draws, so seeing them at once takes a separate refresh. Qt's notices come in through
// changeEvent, which sends font changes to OnSetFont and palette changes to OnSysColorChange.
void CGridCtrl::SetGradientColors(COLORREF top, COLORREF bottom)
{
    m_bGradient = 1;
    m_crGradientTop = top;
    m_crGradientBottom = bottom;
}

void CGridCtrl::SetBorderColors(COLORREF light, COLORREF dark)
{
    m_crEdgeLight = light;
    m_crEdgeDark = dark;
}

// A default cell colour that still equals the old system colour follows the new one.
static void Follow(COLORREF current, COLORREF oldSystem, COLORREF newSystem, void (CGridCellBase::*set)(COLORREF),
                   CGridCellBase& cell)
{
    if (current == oldSystem)
        (cell.*set)(newSystem);
}

void CGridCtrl::OnSysColorChange()
{
    const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // The m_cr members must still hold the old system colours during these comparisons. Stored
    // first, they would equal the new ones, and a default cell in the old colour would no longer
    // match. A default cell given red text while window text was black stays red.
    Follow(m_cellDefault.GetTextClr(), m_crWindowText, windowText, &CGridCellBase::SetTextClr, m_cellDefault);
    Follow(m_cellDefault.GetBackClr(), m_crWindowColour, window, &CGridCellBase::SetBackClr, m_cellDefault);
    for (CGridDefaultCell* def : {&m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef}) {
        Follow(def->GetTextClr(), m_crWindowText, windowText, &CGridCellBase::SetTextClr, *def);
        Follow(def->GetBackClr(), m_cr3DFace, face, &CGridCellBase::SetBackClr, *def);
    }
    if (m_crGridBkColour == m_crShadow)
        m_crGridBkColour = shadow;
    m_crWindowText = windowText;
    m_crWindowColour = window;
    m_cr3DFace = face;
    m_crShadow = shadow;
}

void CGridCtrl::OnSetFont(const QFont& font)
{
    const LOGFONT lf = FromQFont(font);
    for (CGridDefaultCell* def : {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef})
        def->SetFont(&lf);
    Refresh();
}

QFont CGridCtrl::GetFont() const { return *m_cellDefault.GetFontObject(); }

// Without an application object there is no setting to ask, so 3 stands in.
int CGridCtrl::GetMouseScrollLines() { return qApp ? QApplication::wheelScrollLines() : 3; }

// Disabling the grid drops a press in progress, because a disabled widget is not sent the mouse
// release that would end it.
void CGridCtrl::changeEvent(QEvent* event)
{
    WinInputWidget<QAbstractScrollArea>::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        OnSetFont(font());
    else if (event->type() == QEvent::PaletteChange)
        OnSysColorChange();
    else if (event->type() == QEvent::EnabledChange && !isEnabled())
        LosePress();
}

}  // namespace controls
