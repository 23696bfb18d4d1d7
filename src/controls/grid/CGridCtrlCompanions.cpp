// The grid's side of its in-place editor and title tip.
#include "controls/grid/CGridCtrl.h"

namespace controls {

void CGridCtrl::EndEditing()
{
    CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col);
    if (cell && cell->IsEditing())
        cell->EndEdit();
}

void CGridCtrl::HideTitleTip()
{
    if (m_pTitleTip)
        m_pTitleTip->Hide();
}

} // namespace controls
