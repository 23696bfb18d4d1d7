/*
 * Makes a grid while its callers need only QWidget's forward declaration.
 */
#include "app/dialogs/scaler/MakeGridControl.h"

#include "controls/grid/CGridCtrl.h"

namespace app {

QWidget* MakeGridControl(QWidget* parent) { return new controls::CGridCtrl(0, 0, 0, 0, parent); }

}  // namespace app
