#pragma once
// When the map and G-sensor windows dock into the main window or float as
// windows of their own. A window the user floated stays floating at every
// display size; at the largest size (index 0) every window floats, keeping
// the user's wish, so that it docks again when a smaller size returns.

#include "app/layout/LayoutInputs.h"

#include <optional>

namespace app {

// What the layout last did with a side window.
enum class DockState : int { None = 0, Docked = 1, Floating = 2 };

enum class DockAction { Keep, Dock, Undock };

struct DockDecision {
    DockAction action = DockAction::Keep;
    DockState state = DockState::None;
    bool floatingFlag = false;
};

// The dock step of a full relayout for one side window. Docking or undocking
// happens only on a change of dock state; a disabled element's state is None.
DockDecision DecideDock(int viewSizeIndex, const SideWindow& window, DockState state);

// The dock toggle (the dock buttons, a double-click in the map): true to float
// the window, false to dock it; nothing at index 0 or without a window.
std::optional<bool> DockToggle(int viewSizeIndex, const SideWindow& window);

}  // namespace app
