// The keyboard: moving the focus with the arrow, page, home, end and Tab
// keys, and the editing and clipboard shortcuts.
#include "controls/grid/CGridCtrl.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace controls {

// While a key event is being handled, the modifiers that came with the event decide; at other
// times the application's current ones do.
bool CGridCtrl::KeyHeld(Qt::KeyboardModifier modifier) const
{
    const Qt::KeyboardModifiers mods = m_bInKey ? m_KeyMods : QGuiApplication::keyboardModifiers();
    return mods.testFlag(modifier);
}

void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    // Alt combinations are the window's (menus, mnemonics), not the grid's.
    if (event->modifiers().testFlag(Qt::AltModifier)) {
        event->ignore();
        return;
    }
    // Both must be set before any handler runs, as OnKeyDown, OnChar and OnGetDlgCode all ask
    // KeyHeld.
    m_KeyMods = event->modifiers();
    m_bInKey = true;
    // The keypad's plus has no key of its own in Qt's numbering.
    const uint32_t repeat = event->isAutoRepeat() ? 2u : 1u;
    if (event->key() == Qt::Key_Plus && event->modifiers().testFlag(Qt::KeypadModifier)) {
        OnKeyDown(VK_ADD, repeat, 0);
        OnChar(u'+', repeat, 0);  // without Ctrl it types a plus like the main keyboard's
    } else {
        WinInputWidget<QAbstractScrollArea>::keyPressEvent(event);
        // Enter, Backspace and Tab type characters too: they start an edit.
        const QString text = event->text();
        // A tab is dropped again in OnChar while the grid wants the key for moving.
        if (text.size() == 1 && (text[0] == u'\r' || text[0] == u'\b' || text[0] == u'\t'))
            OnChar(text[0].unicode(), repeat, 0);
    }
    // Left set, this would make later mouse handling see the modifiers of the last key.
    m_bInKey = false;
}

// Both the routing in event() and the tab test in OnChar go by this answer, so they agree on who
// owns the key. Holding Ctrl gives Tab away even when m_bHandleTabKey is on.
uint32_t CGridCtrl::OnGetDlgCode() const
{
    if (m_bHandleTabKey && !KeyHeld(Qt::ControlModifier))
        return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// Asked before keyPressEvent has stored the modifiers, so they are lent to KeyHeld just for this
// question.
bool CGridCtrl::WantsTab(const QKeyEvent* event)
{
    m_KeyMods = event->modifiers();
    m_bInKey = true;
    const bool wants = OnGetDlgCode() & DLGC_WANTTAB;
    m_bInKey = false;
    return wants;
}

// Tab stays with the grid while it wants the key; otherwise it moves to the
// next control, with Ctrl too (Qt itself moves nowhere on Ctrl+Tab).
bool CGridCtrl::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !key->modifiers().testFlag(Qt::AltModifier)) {
            // Either way the event is reported as done, which keeps Qt's own Tab handling from
            // moving the focus a second time.
            if (WantsTab(key))
                keyPressEvent(key);
            else
                focusNextPrevChild(key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
    }
    return WinInputWidget<QAbstractScrollArea>::event(e);
}

// A height of 0 means a hidden row. The search tests from itself first, so callers pass the
// neighbour of the focus row; a start outside the scrolling rows gives -1 without touching the
// array.
int CGridCtrl::NextShownRow(int from, int step) const
{
    for (int row = from; row >= m_nFixedRows && row < m_nRows; row += step)
        if (m_arRowHeights[row] > 0)
            return row;
    return -1;
}

// The same search over columns, where a width of 0 means hidden.
int CGridCtrl::NextShownCol(int from, int step) const
{
    for (int col = from; col >= m_nFixedCols && col < m_nCols; col += step)
        if (m_arColWidths[col] > 0)
            return col;
    return -1;
}

// Works out where the key leads without moving the focus, though the page, Home and End keys
// already scroll here. Returning the focus cell itself tells OnKeyDown that there is nothing more
// to do.
CCellID CGridCtrl::KeyTarget(uint32_t vk, bool* wrapped, bool* handled)
{
    const CCellID focus = m_idCurrentCell;
    CCellID next = focus;
    const bool shift = KeyHeld(Qt::ShiftModifier);
    const bool ctrl = KeyHeld(Qt::ControlModifier);
    // When no shown row or column lies that way, the focus keeps its place.
    const auto step = [](int found, int keep) { return found >= 0 ? found : keep; };
    // Forced, because it is read straight after a scroll and the kept cell could be the old one.
    const auto topRow = [this] { return GetTopLeftNonFixedCell(true).row; };
    if (vk == VK_TAB && !shift && m_bTabToNextControl) {
        *handled = false;
        WinInputWidget<QAbstractScrollArea>::focusNextPrevChild(true);
        return focus;
    }
    // Tab at the end of a row goes to the first scrolling column of the next shown row. With one
    // fixed column and four in all, (1, 3) leads to (2, 1); from the last row it goes nowhere.
    if (vk == VK_TAB && !shift && focus.col == m_nCols - 1) {
        const int row = NextShownRow(focus.row + 1, 1);
        if (focus.row != m_nRows - 1 && row >= 0) {
            *wrapped = true;
            return CCellID(row, m_nFixedCols);
        }
        return focus;
    }
    if (vk == VK_TAB && shift && focus.col == m_nFixedCols) {
        const int row = NextShownRow(focus.row - 1, -1);
        if (focus.row > m_nFixedRows && row >= 0) {
            *wrapped = true;
            return CCellID(row, m_nCols - 1);
        }
        return focus;
    }
    switch (vk) {
    case VK_TAB: next.col = step(NextShownCol(focus.col + (shift ? -1 : 1), shift ? -1 : 1), focus.col); break;
    case VK_LEFT: next.col = step(NextShownCol(focus.col - 1, -1), focus.col); break;
    case VK_RIGHT: next.col = step(NextShownCol(focus.col + 1, 1), focus.col); break;
    case VK_UP: next.row = step(NextShownRow(focus.row - 1, -1), focus.row); break;
    case VK_DOWN: next.row = step(NextShownRow(focus.row + 1, 1), focus.row); break;
    // The focus moves by as many rows as the view did, keeping its place on the screen: if the top
    // row goes from 11 to 1, focus row 14 becomes 4. A view that did not move is at its top, so
    // the focus takes the first scrolling row.
    case VK_PRIOR: {
        const int before = topRow();
        SendVScroll(SB_PAGEUP);
        const int change = topRow() - before;
        next.row = change != 0 ? focus.row + change : m_nFixedRows;
        if (next.row < m_nFixedRows)
            next.row = m_nFixedRows;
        break;
    }
    case VK_NEXT: {
        const int before = topRow();
        SendVScroll(SB_PAGEDOWN);
        const int change = topRow() - before;
        // The same in the other direction, capped at the last row, which is also the target when
        // the view could not scroll further.
        next.row = change != 0 ? std::min(focus.row + change, m_nRows - 1) : m_nRows - 1;
        break;
    }
    case VK_HOME:
        if (ctrl) {
            SendVScroll(SB_TOP);
            next.row = step(NextShownRow(m_nFixedRows, 1), focus.row);
        }
        SendHScroll(SB_LEFT);
        next.col = step(NextShownCol(m_nFixedCols, 1), focus.col);
        break;
    case VK_END:
        if (ctrl) {
            SendVScroll(SB_BOTTOM);
            next.row = step(NextShownRow(m_nRows - 1, -1), focus.row);
        }
        SendHScroll(SB_RIGHT);
        next.col = step(NextShownCol(m_nCols - 1, -1), focus.col);
        break;
    // Delete and F2 do their work here and leave next on the focus cell, so OnKeyDown stops after
    // them.
    case VK_DELETE: ClearSelectedText(); break;
    case VK_F2: OnEditCell(focus.row, focus.col, QPoint(-1, -1), VK_LBUTTON); break;
    default: *handled = false; break;
    }
    return next;
}

// False lets OnKeyDown go on to KeyTarget, which is how Ctrl+Home and Ctrl+End get their meaning.
bool CGridCtrl::OnCtrlKey(uint32_t vk)
{
    switch (vk) {
    case VK_INSERT:
    case 'C': OnEditCopy(); return true;
    case 'A': OnEditSelectAll(); return true;
    case 'V': OnEditPaste(); return true;
    case 'X': OnEditCut(); return true;
    case VK_ADD:
        AutoSizeColumns(0);
        Refresh();
        return true;
    default: return false;
    }
}

void CGridCtrl::OnKeyDown(uint32_t vk, uint32_t /*repeat*/, uint32_t /*flags*/)
{
    // Without a valid focus cell no key does anything, the clipboard shortcuts included.
    if (!IsValid(m_idCurrentCell))
        return;
    if (KeyHeld(Qt::ControlModifier) && OnCtrlKey(vk))
        return;
    if (KeyHeld(Qt::ShiftModifier) && vk == VK_INSERT) {
        OnEditPaste();
        return;
    }
    bool wrapped = false;
    bool handled = true;
    const CCellID next = KeyTarget(vk, &wrapped, &handled);
    if (!handled || next == m_idCurrentCell)
        return;
    // During a mouse selection only the focus moves. Otherwise the mouse mode is borrowed so that
    // OnSelecting treats the key like a drag, and it must go back to MOUSE_NOTHING, or OnChar
    // would refuse to start edits.
    if (m_MouseMode == MOUSE_NOTHING) {
        m_PrevSelectedCellMap.clear();
        m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
        // A plain move starts the selection afresh at the target, while Shift keeps the old start
        // and so extends it. Tab never extends, since Shift only turns its direction.
        if (!KeyHeld(Qt::ShiftModifier) || vk == VK_TAB)
            m_SelectionStartCell = next;
        SendMessageToParent(next.row, next.col, LVN_ITEMCHANGING);
        OnSelecting(next);
        SendMessageToParent(next.row, next.col, LVN_ITEMCHANGED);
        m_MouseMode = MOUSE_NOTHING;
    }
    MoveFocusCell(next.row, next.col);
    ScrollToKeyTarget(vk, next, wrapped);
}

// Takes one scroll step in the key's direction and leaves the remaining distance to EnsureVisible.
// A wrapped Tab also sends the horizontal position to the far end, because its target is at the
// other side of the grid.
void CGridCtrl::ScrollToKeyTarget(uint32_t vk, const CCellID& cell, bool wrapped)
{
    if (!IsCellVisible(cell.row, cell.col)) {
        const bool shift = KeyHeld(Qt::ShiftModifier);
        switch (vk) {
        case VK_LEFT: SendHScroll(SB_LINELEFT); break;
        case VK_RIGHT: SendHScroll(SB_LINERIGHT); break;
        case VK_UP: SendVScroll(SB_LINEUP); break;
        case VK_DOWN: SendVScroll(SB_LINEDOWN); break;
        case VK_TAB:
            if (!wrapped) {
                SendHScroll(shift ? SB_LINELEFT : SB_LINERIGHT);
            } else if (!shift) {
                SendVScroll(SB_LINEDOWN);
                SetScrollPosition(SB_HORZ, 0);
            } else {
                SendVScroll(SB_LINEUP);
                SetScrollPosition(SB_HORZ, m_nHScrollMax);
            }
            break;
        default: break;
        }
        EnsureVisible(cell);
        Refresh();
    }
    // IsCellVisible also accepts a cell that is cut off, so EnsureVisible runs for visible targets
    // too. The closing scroll message goes only to a bar that this call moved.
    const int h = GetScrollPosition(SB_HORZ);
    const int v = GetScrollPosition(SB_VERT);
    EnsureVisible(cell);
    if (GetScrollPosition(SB_HORZ) != h)
        SendHScroll(SB_ENDSCROLL);
    if (GetScrollPosition(SB_VERT) != v)
        SendVScroll(SB_ENDSCROLL);
}

}  // namespace controls
