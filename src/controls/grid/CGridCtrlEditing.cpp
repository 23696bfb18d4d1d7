// In-place editing: starting an edit, taking its result, and the text
// replacement that cut, paste and drops share with it.
#include "controls/grid/CGridCtrl.h"

#include <QCoreApplication>
#include <QInputMethodEvent>

namespace controls {

void CGridCtrl::OnEditCell(int row, int col, QPoint point, uint32_t ch)
{
    HideTitleTip();
    if (!IsValid(row, col) || !IsCellEditable(row, col))
        return;
    EnsureVisible(row, col);
    if (!IsCellVisible(row, col))
        return;
    WinRect rect;
    if (!GetCellRect(row, col, &rect) || SendMessageToParent(row, col, LVN_BEGINLABELEDITW) < 0)
        return;
    if (CGridCellBase* cell = GetCell(row, col))
        cell->Edit(row, col, rect, point, kInPlaceEditId, ch);
}

void CGridCtrl::EndEditing()
{
    CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col);
    if (cell && cell->IsEditing())
        cell->EndEdit();
}

bool CGridCtrl::ValidateEdit(int row, int col, const QString& text)
{
    CGridCellBase* cell = GetCell(row, col);
    GRID_CHECK(cell);
    return !cell || cell->ValidateEdit(text);
}

// A changed text stays only when the cell and the owner accept it; a
// refused one leaves the cell as it was, its modified marks included.
void CGridCtrl::CommitCellText(int row, int col, const QString& text)
{
    const QString old = GetItemText(row, col);
    if (text == old)
        return;
    const bool cellWasModified = GetItemState(row, col) & CELL_MODIFIED;
    const bool gridWasModified = m_bModified;
    SetItemText(row, col, text);
    if (ValidateEdit(row, col, text) && SendMessageToParent(row, col, LVN_ENDLABELEDITW) >= 0) {
        SetModified(true, row, col);
        InvalidateCell(row, col);  // the new text must show
        return;
    }
    SetItemText(row, col, old);
    if (!cellWasModified)
        SetModified(false, row, col);
    m_bModified = gridWasModified;
}

void CGridCtrl::OnEndEditCell(int row, int col, const QString& text)
{
    CommitCellText(row, col, text);
    if (CGridCellBase* cell = GetCell(row, col))
        cell->OnEndEdit();
}

void CGridCtrl::ReplaceCellText(int row, int col, const QString& text)
{
    if (!IsCellEditable(row, col) || SendMessageToParent(row, col, LVN_BEGINLABELEDITW) < 0)
        return;
    CommitCellText(row, col, text);
}

intptr_t CGridCtrl::OnNotify(uint32_t id, uint32_t code, const GridItem& item)
{
    if (id != kInPlaceEditId || code != LVN_ENDLABELEDITW)
        return 0;
    // Only the edit the cell still has open may report into it.
    const CGridCellBase* cell = GetCell(item.row, item.col);
    if (!cell || !cell->IsEditing())
        return 0;
    OnEndEditCell(item.row, item.col, item.strText);
    // A navigation key that ended the edit moves on and edits the next cell;
    // where the key went nowhere (the last row, Tab to the next control) the
    // edit stays ended rather than opening again on the same cell.
    const auto key = static_cast<uint32_t>(item.lParam);
    if (key == VK_TAB || (key >= VK_PRIOR && key <= VK_DOWN)) {
        const CCellID edited(item.row, item.col);
        OnKeyDown(key, 1, 0);
        if (m_idCurrentCell != edited)
            OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, QPoint(-1, -1), key);
    }
    return 0;
}

void CGridCtrl::OnChar(char16_t ch, uint32_t /*repeat*/, uint32_t /*flags*/)
{
    if (KeyHeld(Qt::ControlModifier) || m_MouseMode != MOUSE_NOTHING || ch == VK_ESCAPE)
        return;
    if (ch == VK_TAB && (OnGetDlgCode() & DLGC_WANTTAB))
        return;
    OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, QPoint(-1, -1), ch);
}

void CGridCtrl::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text starts an edit like a typed character (Tab is never
    // composed, so only the other tests apply). The editor gets its first
    // character as a posted key, so the rest is posted after it.
    event->accept();
    const QString text = event->commitString();
    if (text.isEmpty() || KeyHeld(Qt::ControlModifier) || m_MouseMode != MOUSE_NOTHING || text[0] == QChar(VK_ESCAPE))
        return;
    OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, QPoint(-1, -1), text[0].unicode());
    const CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col);
    if (text.size() > 1 && cell && cell->IsEditing() && cell->GetEditWnd()) {
        auto* rest = new QInputMethodEvent;
        rest->setCommitString(text.mid(1));
        QCoreApplication::postEvent(cell->GetEditWnd(), rest);
    }
}

}  // namespace controls
