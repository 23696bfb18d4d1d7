// What the grid tells its owner.
#include "controls/grid/CGridCtrl.h"

namespace controls {

intptr_t CGridCtrl::SendMessageToParent(int row, int col, uint32_t code) const
{
    if (!m_Owner.HasOwner())
        return 0;
    GridNotify notify{};
    notify.hwndFrom = const_cast<CGridCtrl*>(this);
    notify.idFrom = static_cast<uintptr_t>(m_nCtrlID);
    notify.code = code;
    notify.iRow = row;
    notify.iColumn = col;
    // The record lives on this stack frame: the owner answers before it goes.
    return m_Owner.Send(WM_NOTIFY, notify.idFrom, reinterpret_cast<intptr_t>(&notify));
}

void CGridCtrl::PostClickCommand() const
{
    const uintptr_t wParam = (static_cast<uintptr_t>(BN_CLICKED) << 16) | (static_cast<uintptr_t>(m_nCtrlID) & 0xFFFF);
    m_Owner.Post(WM_COMMAND, wParam, reinterpret_cast<intptr_t>(this));
}

}  // namespace controls
