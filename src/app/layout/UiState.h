#pragma once
// The main window's button states (0 to 10): which controls each state
// enables, disables, shows or hides. Controls a state does not name keep
// what they had; a state outside the table changes nothing.

#include <QSize>

#include <map>
#include <vector>

class QWidget;

namespace app {

struct UiStateChange {
    std::vector<int> enable;
    std::vector<int> disable;
    std::vector<int> show;
    std::vector<int> hide;

    bool Empty() const { return enable.empty() && disable.empty() && show.empty() && hide.empty(); }
};

// What state `state` with `value` does (value matters to state 6 only: nonzero
// enables). screen decides whether states 4 and 5 touch the channel buttons.
UiStateChange UiStateChanges(int state, int value, QSize screen);

// Applies the change to the controls that exist in the map.
void ApplyUiState(const UiStateChange& change, const std::map<int, QWidget*>& controls);

}  // namespace app
