/*
 * Gives a CGridCtrl white grid lines and ignores any other widget.
 */
#include "controls/grid/CGridCtrl.h"

namespace app {

void SetWhiteGridLines(QWidget* grid)
{
    if (auto* g = dynamic_cast<controls::CGridCtrl*>(grid))
        g->SetGridLineColor(controls::RGB(255, 255, 255));
}

}  // namespace app
