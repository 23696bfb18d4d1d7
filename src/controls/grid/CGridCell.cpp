/*
 * Holds one cell's own text, font, format and margin, and falls back to the grid's default cell
 * for what is unset. It also runs in-place editing: Edit opens an editor or feeds the open one,
 * EndEdit asks it to finish, and OnEndEdit returns the cell to its idle state. The editor reports
 * to the grid, not to the cell.
 */
#include "controls/grid/CGridCell.h"

#include "controls/grid/CGridCtrl.h"
#include "controls/grid/CGridDefaultCell.h"
#include "controls/grid/CInPlaceEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <new>

namespace controls {

// One factory serves all cells; while it is empty, Edit builds a CInPlaceEdit instead.
static CGridCell::InPlaceEditFactory& EditFactory()
{
    static CGridCell::InPlaceEditFactory factory;
    return factory;
}

void CGridCell::SetInPlaceEditFactory(InPlaceEditFactory factory) { EditFactory() = std::move(factory); }

CGridCell::CGridCell() = default;
CGridCell::~CGridCell() = default;

void CGridCell::SetFont(const LOGFONT* font)
{
    if (!font) {
        m_plfFont.reset();
        return;
    }
    if (!m_plfFont)
        m_plfFont.reset(new (std::nothrow) LOGFONT);  // no memory: the cell keeps the default font
    if (m_plfFont)
        *m_plfFont = *font;
}

// Turns a null string into an empty one, so callers never receive a null QString.
QString CGridCell::GetText() const { return m_strText.isNull() ? QStringLiteral("") : m_strText; }

// The own value, else the default cell's; unset without a default cell. A
// default cell left without a value of its own must not ask itself again.
uint32_t CGridCell::Resolve(uint32_t own, uint32_t (CGridCell::*get)() const) const
{
    if (own != kUnsetFormat)
        return own;
    const CGridDefaultCell* def = GetDefaultCell();
    return def && def != this ? (def->*get)() : kUnsetFormat;
}

uint32_t CGridCell::GetFormat() const { return Resolve(m_nFormat, &CGridCell::GetFormat); }

// Resolve compares with kUnsetFormat, so this depends on kUnsetMargin having the same value.
uint32_t CGridCell::GetMargin() const { return Resolve(m_nMargin, &CGridCell::GetMargin); }

// The pointer refers to storage owned by this cell or the default cell; clearing that cell's font
// invalidates it.
const LOGFONT* CGridCell::GetFont() const
{
    if (m_plfFont)
        return m_plfFont.get();
    const CGridDefaultCell* def = GetDefaultCell();
    return def && def != this ? def->GetFont() : nullptr;
}

std::optional<QFont> CGridCell::GetFontObject() const
{
    if (m_plfFont)
        return ToQFont(*m_plfFont);
    const CGridDefaultCell* def = GetDefaultCell();
    if (!def || def == this)
        return std::nullopt;
    return def->GetFontObject();
}

// Also detaches the cell from its grid and forgets an open editor without closing it, so an edit
// should be ended beforehand.
void CGridCell::Reset()
{
    CGridCellBase::Reset();
    m_strText.clear();
    m_nImage = -1;
    m_nFormat = kUnsetFormat;
    m_nMargin = kUnsetMargin;
    m_lParam = 0;
    m_pGrid = nullptr;
    m_bEditing = false;
    m_pEditWnd = nullptr;
    m_crFgClr = CLR_DEFAULT;
    m_crBkClr = CLR_DEFAULT;
    m_plfFont.reset();
}

bool CGridCell::Edit(int row, int col, WinRect rect, QPoint /*point*/, uint32_t id, uint32_t firstChar)
{
    if (m_bEditing) {
        if (m_pEditWnd) {
            // The key code is 0 because the character travels in the event's text; typing that
            // reaches the cell during an edit thus lands in the open editor.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(static_cast<char16_t>(firstChar))));
            QCoreApplication::sendEvent(m_pEditWnd.data(), &key);
        }
        return true;
    }
    const uint32_t format = GetFormat();
    // Right alignment is tested first, so it wins if the centre bit is set too.
    const uint32_t style = (format & DT_RIGHT) ? ES_RIGHT : (format & DT_CENTER) ? ES_CENTER : ES_LEFT;
    // Set before the editor is created, so a nested call to Edit takes the branch above and makes
    // no second editor.
    m_bEditing = true;
    if (EditFactory())
        m_pEditWnd = EditFactory()(m_pGrid, rect, style, id, row, col, GetText(), firstChar);
    else if (m_pGrid)
        m_pEditWnd = MakeEditor(rect, style, id, row, col, firstChar);
    return true;
}

// The editor sits on the grid's client area and reports its end to the grid.
QWidget* CGridCell::MakeEditor(const WinRect& rect, uint32_t style, uint32_t id, int row, int col, uint32_t firstChar)
{
    // The callback may run after the grid is destroyed; the guarded pointer is then null and the
    // notification is dropped.
    QPointer<CGridCtrl> grid(m_pGrid);
    return new CInPlaceEdit(m_pGrid->viewport(), rect, style, id, row, col, GetText(), firstChar,
                            [grid](uint32_t from, uint32_t code, const GridItem& item) {
                                if (grid)
                                    grid->OnNotify(from, code, item);
                            });
}

// Leaves m_bEditing alone: the cell counts as editing until OnEndEdit is called.
void CGridCell::EndEdit()
{
    if (auto* edit = dynamic_cast<CInPlaceEdit*>(m_pEditWnd.data()))
        edit->EndEdit();
    else if (m_pEditWnd)
        m_pEditWnd->clearFocus();  // another editor ends when it loses the focus
}

// Only clears the cell's state and does not destroy the widget; the next Edit then creates a new
// editor.
void CGridCell::OnEndEdit()
{
    m_bEditing = false;
    m_pEditWnd = nullptr;
}

}  // namespace controls
