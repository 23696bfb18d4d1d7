// Opening and closing the G-sensor window as a frame that the layout places.
// Its content is its own; the map window, its docking and what both are fed
// are in CZRPLAYDlgGps.cpp.
#include "app/main/CZRPLAYDlg.h"

#include "app/dialogs/UiMessage.h"
#include "app/gsensor/CGSensor.h"

namespace app {

namespace {

constexpr int kShow = 5;
constexpr unsigned kTextResolutionTooLow = 333;

}  // namespace

void CZRPLAYDlg::OpenSideWindow(int which, QWidget* window)
{
    if (!window)
        return;
    QPointer<QWidget>& slot = which == kIdMapWindow ? m_side.map : m_side.gsensor;
    slot = window;
    m_layout.SetControl(which, window);
    m_layout.SetFloating(which, false);
    m_layout.SetEnabled(which, true);
    m_layout.Reposition(true);
    window->show();
}

void CZRPLAYDlg::CloseSideWindow(int which)
{
    QPointer<QWidget>& slot = which == kIdMapWindow ? m_side.map : m_side.gsensor;
    if (!slot)
        return;
    slot->hide();
    delete slot.data();
    m_layout.SetControl(which, nullptr);
    m_layout.SetEnabled(which, false);
    m_layout.Reposition(true);
}

void CZRPLAYDlg::ShowGSensorWindow(int show, int /*mode*/)
{
    if (show != kShow) {
        CloseSideWindow(kIdGSensorWindow);
        return;
    }
    if (!m_side.gsensor && m_parts.gsensorWindow) {
        OpenSideWindow(kIdGSensorWindow, m_parts.gsensorWindow(*this));
        FeedGSensorCopy();
    }
}

void CZRPLAYDlg::OnGSensor()
{
    if (!m_side.gsensor) {
        // Too small a screen is only a warning: the window opens anyway.
        if (m_display.screenWidth < 1024 || m_display.screenHeight < 768)
            ShowUiMessage(kTextResolutionTooLow, platform::NoticeIcon::kInformation);
        ShowGSensorWindow(kShow, 1);
        if (CGSensor* g = GSensor())
            g->SetLayoutMode(m_layout.ViewSizeIndex());
    } else {
        ShowGSensorWindow(0, 1);
    }
    m_layout.LayoutExtras();
    UpdateFileFocus();
}

}  // namespace app
