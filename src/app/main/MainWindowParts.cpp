/*
 * Builds the table of callables from which the main window gets its views, dialogs and docked
 * windows. The modal dialogs live on the stack of their call, so a result such as the changed card
 * is read before they are destroyed. The video views and the G-sensor window are made with a Qt
 * parent and handed out as plain pointers, while the map entry returns services from which the
 * window is made later.
 */
#include "app/main/MainWindowParts.h"

#include "app/dialogs/CFormatDlg.h"
#include "app/dialogs/CSourcegetDlg.h"
#include "app/gsensor/CGSensor.h"
#include "app/main/CZRPLAYDlg.h"
#include "app/main/MapWindowControl.h"
#include "app/views/CColorCStatic.h"

namespace app {

namespace {

// The first view goes full screen on its own screen and comes back; the
// layout does not run either way.
void ToggleViewFullScreen(QWidget* view, CZRPLAYDlg&)
{
    // A view of another type, a plain widget for instance, leaves the double-click without effect.
    if (auto* v = dynamic_cast<CColorCStatic*>(view))
        v->ToggleFullScreen();
}

int RunSourceDialog(CZRPLAYDlg& owner, SourceSelection& selection, ControllerSlots& slots)
{
    CSourcegetDlg dialog(selection, slots, CSourcegetDlg::DefaultServices(owner.Settings()), &owner);
    return dialog.DoModal();
}

bool RunToolbox(CZRPLAYDlg& owner)
{
    CFormatDlg dialog(owner, CFormatDlg::DefaultServices(), &owner);
    dialog.DoModal();
    return dialog.CardChanged();
}

QWidget* MakeGSensorWindow(CZRPLAYDlg& owner)
{
    const controls::COLORREF background = owner.Layout().Ui().m_crGsensorBk;
    auto* window = new CGSensor(&owner, owner.WindowSink(), background);
    window->setObjectName(QStringLiteral("gsensor"));
    window->SetBkColor(background);
    return window;
}

}  // namespace

MainWindowParts DefaultMainWindowParts()
{
    MainWindowParts parts;
    parts.videoView = [](QWidget* parent, int) -> QWidget* { return new CColorCStatic(parent); };
    parts.toggleFullScreen = &ToggleViewFullScreen;
    parts.sourceDialog = &RunSourceDialog;
    parts.toolbox = &RunToolbox;
    parts.mapServices = [](CZRPLAYDlg& owner) {
        MapWindowServices services;
        // The probes keep their defaults, and the empty options are filled in by the
        // MapWindowControl constructor.
        services.factory = BrowserMapWindows(owner.MapWindowHost());
        return services;
    };
    parts.gsensorWindow = &MakeGSensorWindow;
    return parts;
}

}  // namespace app
