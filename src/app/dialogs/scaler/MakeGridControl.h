#pragma once
// The grid control is made in a file of its own: its header and the colour
// list's define the same notification codes and cannot meet in one file.
class QWidget;

namespace app {

QWidget* MakeGridControl(QWidget* parent);

}  // namespace app
