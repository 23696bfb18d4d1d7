#include "app/main/MainWindowParts.h"

#include "app/dialogs/CFormatDlg.h"
#include "app/dialogs/CSourcegetDlg.h"
#include "app/main/CZRPLAYDlg.h"
#include "app/views/CColorCStatic.h"

namespace app {

namespace {

// The first view goes full screen on its own screen and comes back; the
// layout does not run either way.
void ToggleViewFullScreen(QWidget* view, CZRPLAYDlg&)
{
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

// An empty frame in the window's colour, where a side window's content goes.
QWidget* EmptyFrame(CZRPLAYDlg& owner, int id, controls::COLORREF colour)
{
    auto* frame = new QWidget(&owner);
    frame->setObjectName(id == kIdMapWindow ? QStringLiteral("map") : QStringLiteral("gsensor"));
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, controls::ToQColor(colour));
    frame->setPalette(p);
    frame->setAutoFillBackground(true);
    return frame;
}

}  // namespace

MainWindowParts DefaultMainWindowParts()
{
    MainWindowParts parts;
    parts.videoView = [](QWidget* parent, int) -> QWidget* { return new CColorCStatic(parent); };
    parts.toggleFullScreen = &ToggleViewFullScreen;
    parts.sourceDialog = &RunSourceDialog;
    parts.toolbox = &RunToolbox;
    parts.mapWindow = [](CZRPLAYDlg& owner) { return EmptyFrame(owner, kIdMapWindow, controls::RGB(40, 44, 52)); };
    parts.gsensorWindow = [](CZRPLAYDlg& owner) {
        return EmptyFrame(owner, kIdGSensorWindow, owner.Layout().Ui().m_crGsensorBk);
    };
    return parts;
}

}  // namespace app
