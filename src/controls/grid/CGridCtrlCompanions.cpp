// The grid's side of its title tip.
#include "controls/grid/CGridCtrl.h"

namespace controls {

void CGridCtrl::HideTitleTip()
{
    if (m_pTitleTip)
        m_pTitleTip->Hide();
}

}  // namespace controls
