/*
 * Decides from a side window's flags and its last dock state whether to dock it, undock it or
 * leave it; nothing here touches the window itself.
 */
#include "app/layout/DockRules.h"

namespace app {

DockDecision DecideDock(int viewSizeIndex, const SideWindow& w, DockState state)
{
    DockDecision d{DockAction::Keep, state, w.floatingFlag};
    if (!w.enabled) {
        d.state = DockState::None;
        return d;
    }
    if (!w.exists)
        return d;
    if (viewSizeIndex == 0) {
        if (!w.framed && state != DockState::Floating)
            d = {DockAction::Undock, DockState::Floating, w.floatingFlag};
        return d;
    }
    if (!w.floatingFlag) {
        // A window without a frame is already inside the main window, so only its recorded state
        // becomes Docked and no action is asked for.
        if (state != DockState::Docked)
            d = {w.framed ? DockAction::Dock : DockAction::Keep, DockState::Docked, false};
    } else if (!w.framed && state != DockState::Floating) {
        d = {DockAction::Undock, DockState::Floating, true};
    }
    return d;
}

std::optional<bool> DockToggle(int viewSizeIndex, const SideWindow& w)
{
    if (viewSizeIndex == 0 || !w.exists)
        return std::nullopt;
    return !w.framed;
}

}  // namespace app
