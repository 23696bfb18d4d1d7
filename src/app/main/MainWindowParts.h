#pragma once
// The main window's parts that are windows of their own: the two video views
// and the map and G-sensor windows. Each is made in one place, so that a
// richer window takes the place of a plain one there alone.

#include <functional>

class QWidget;

namespace app {

class CZRPLAYDlg;
struct MapWindowServices;
struct ControllerSlots;
struct SourceSelection;

struct MainWindowParts {
    // A video view (controls 1078 and 1079) as a child of the dialog.
    std::function<QWidget*(QWidget* parent, int id)> videoView;
    // The first view's double-click: full screen on the window's screen and back.
    std::function<void(QWidget* view, CZRPLAYDlg& owner)> toggleFullScreen;
    // The map window (dialog 165): how it is made and how the network is
    // probed; what is left empty is the browser window on the public
    // services. The G-sensor window (dialog 183), made docked: a child of the
    // dialog without a frame.
    std::function<MapWindowServices(CZRPLAYDlg& owner)> mapServices;
    std::function<QWidget*(CZRPLAYDlg& owner)> gsensorWindow;
    // The source dialog (OPEN) run modally over the window's selection and
    // controller slots; QDialog::Accepted once it wrote a choice.
    std::function<int(CZRPLAYDlg& owner, SourceSelection& selection, ControllerSlots& slots)> sourceDialog;
    // The toolbox run modally; true when it changed the card.
    std::function<bool(CZRPLAYDlg& owner)> toolbox;
};

// The video views the engine draws into, the real source dialog and toolbox,
// and the real map and G-sensor windows.
MainWindowParts DefaultMainWindowParts();

}  // namespace app
