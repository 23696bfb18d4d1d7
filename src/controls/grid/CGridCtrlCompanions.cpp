// The grid's side of its in-place editor and title tip.
#include "controls/grid/CGridCtrl.h"

namespace controls {

void CGridCtrl::EndEditing()
{
    CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col);
    if (cell && cell->IsEditing())
        cell->EndEdit();
}

uint32_t CGridCtrl::OnDragEnter(const QMimeData* /*data*/, uint32_t /*keyState*/, QPoint /*point*/)
{
    return DROPEFFECT_NONE;
}

uint32_t CGridCtrl::OnDragOver(const QMimeData* /*data*/, uint32_t /*keyState*/, QPoint /*point*/)
{
    return DROPEFFECT_NONE;
}

bool CGridCtrl::OnDrop(const QMimeData* /*data*/, uint32_t /*effect*/, QPoint /*point*/)
{
    return false;
}

void CGridCtrl::HideTitleTip()
{
    if (m_pTitleTip)
        m_pTitleTip->Hide();
}

} // namespace controls
