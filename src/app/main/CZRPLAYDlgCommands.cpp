// The main window's commands: its buttons and the run-time button range.
#include "app/main/CZRPLAYDlg.h"

#include "controls/CVxSkinButton.h"

namespace app {

void CZRPLAYDlg::ConnectCommands()
{
    const std::pair<int, void (CZRPLAYDlg::*)()> fixed[] = {
        {kIdMinimize, &CZRPLAYDlg::OnBnClickedMinimize}, {kIdClose, &CZRPLAYDlg::OnBnClickedClose},
        {kIdOpen, &CZRPLAYDlg::OnBnClickedOpen},         {kIdPlay, &CZRPLAYDlg::OnBnClickedPlayPause},
        {kIdToolbox, &CZRPLAYDlg::OnBnClickedToolbox},
    };
    for (const auto& [id, handler] : fixed)
        if (controls::CVxSkinButton* b = Button(id))
            connect(b, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    for (int i = 0; i < kRunTimeButtonCount; ++i)
        if (controls::CVxSkinButton* b = Button(RunTimeButtonId(i)))
            connect(b, &QPushButton::clicked, this, [this, id = RunTimeButtonId(i)] { OnToolButton(id); });
}

void CZRPLAYDlg::OnToolButton(int id)
{
    switch (id) {
    case kIdGSensorBtn: OnGSensor(); break;
    case kIdMapBtn: OnMap(); break;
    case kIdDockMap: OnDockWindow(kIdMapWindow); break;
    case kIdDockGSensor: OnDockGSensor(); break;
    case kIdDisplaySize: OnDisplaySize(); break;
    // The card jobs, channels, speed units, rotation and repeat act on the
    // engine's source and come with it.
    default: break;
    }
}

void CZRPLAYDlg::OnBnClickedMinimize() { showMinimized(); }

void CZRPLAYDlg::OnBnClickedClose() { accept(); }

// These reach the player and the source dialog, which the window gets with the engine.
void CZRPLAYDlg::OnBnClickedPlayPause() {}
void CZRPLAYDlg::OnBnClickedOpen() {}
void CZRPLAYDlg::OnBnClickedToolbox() {}

} // namespace app
