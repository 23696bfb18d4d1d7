#pragma once
// What the toolbox needs from the main window. The main window implements it
// and hands itself to every toolbox it opens; tests put in their own.
#include <vector>

#include "app/dialogs/SourceRecords.h"

class ZRCtrl;

namespace app {

class AppSettings;

class ToolboxHost {
public:
    virtual ~ToolboxHost() = default;

    // Controller slot 0: every card operation of the toolbox runs on its card maintenance.
    virtual ZRCtrl* CardController() = 0;
    // The window's settings: the toolbox writes single keys of the file and reads
    // Values().mapProvider.
    virtual AppSettings& Settings() = 0;
    // The opened card drives (the source selection's card names): the toolbox
    // preselects the first and leaves the drive it closes with as the only one.
    virtual std::vector<driver>& CardNames() = 0;
    // The last answer of ZR_SetTimeZone for the opened card.
    virtual int CardTimeZone() const = 0;
    // Shows the map page of `provider` (0 world map, 1 China map) and keeps it in
    // Settings().Values().mapProvider.
    virtual void SetMapProvider(int provider) = 0;
    // After a language change: relabels the window's lists and texts, re-applies
    // its tooltips and redraws the grid's dates.
    virtual void ReloadUiTexts() = 0;
    virtual void ShowAboutBox() = 0;
    // The window's Close action, which ends the program; called after a format.
    virtual void CloseProgram() = 0;
    // The two halves of the repair command: the mode flag and the save action.
    virtual void SetRepairMode(bool on) = 0;
    virtual void OnBnClickedSave() = 0;
};

// The main window's repair command: its save action with repair mode on.
inline void RunRepair(ToolboxHost& host)
{
    host.SetRepairMode(true);
    host.OnBnClickedSave();
    host.SetRepairMode(false);
}

}  // namespace app
