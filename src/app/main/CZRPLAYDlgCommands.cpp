// The main window's commands: its buttons, the run-time button range, the
// video views' context menu and the window's own menu (the about box).
#include "app/main/CZRPLAYDlg.h"

#include "app/dialogs/CAboutDlg.h"
#include "app/views/VideoCommands.h"
#include "controls/CVxSkinButton.h"
#include "strings/UiLanguage.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace app {

// Routes button clicks, the video views' menu commands and the window's own menu to the handlers
// that do the work. ConnectCommands looks buttons up through Button, so DoDataExchange must have
// filled the control map before it runs; a button not found there is left unconnected. Template
// buttons go straight to their handlers, run-time buttons pass through OnToolButton, and
// OnVideoCommand reaches many of the same handlers by command number, so a change to one handler
// shows in both the buttons and the menu.
void CZRPLAYDlg::ConnectCommands()
{
    const std::pair<int, void (CZRPLAYDlg::*)()> fixed[] = {
        {kIdMinimize, &CZRPLAYDlg::OnBnClickedMinimize}, {kIdClose, &CZRPLAYDlg::OnBnClickedClose},
        {kIdOpen, &CZRPLAYDlg::OnBnClickedOpen},         {kIdPlay, &CZRPLAYDlg::OnBnClickedPlayPause},
        {kIdToolbox, &CZRPLAYDlg::OnBnClickedToolbox},   {kIdSave, &CZRPLAYDlg::OnBnClickedSave},
        {kIdStop, &CZRPLAYDlg::OnBnClickedStop},         {kIdSnapshot, &CZRPLAYDlg::OnBnClickedSnapshot},
        {kIdFast, &CZRPLAYDlg::OnBnClickedFast},         {kIdSlow, &CZRPLAYDlg::OnBnClickedSlow},
    };
    // The handler is captured by an initializer because a plain capture of a structured binding is
    // not allowed before C++20.
    for (const auto& [id, handler] : fixed)
        if (controls::CVxSkinButton* b = Button(id))
            connect(b, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    // These buttons share one slot, so each lambda stores its id by value while i moves on.
    for (int i = 0; i < kRunTimeButtonCount; ++i)
        if (controls::CVxSkinButton* b = Button(RunTimeButtonId(i)))
            connect(b, &QPushButton::clicked, this, [this, id = RunTimeButtonId(i)] { OnToolButton(id); });
    ConnectClicks();
}

void CZRPLAYDlg::OnToolButton(int id)
{
    switch (id) {
    case kIdGSensorBtn: OnGSensor(); break;
    case kIdMapBtn: OnMap(); break;
    case kIdDockMap: OnDockWindow(kIdMapWindow); break;
    case kIdDockGSensor: OnDockGSensor(); break;
    case kIdDisplaySize: OnDisplaySize(); break;
    case kIdMph: OnSpeedMph(); break;
    case kIdKmh: OnSpeedKmh(); break;
    case kIdDelete: OnDeleteButton(); break;
    case kIdUnlock: OnUnlockButton(); break;
    case kIdRepair: OnRepairButton(); break;
    case kIdKml: OnKmlButton(); break;
    case kIdChannel2: OnChannel2(); break;
    case kIdChannel1: OnChannel1(); break;
    case kIdChannelBoth: OnChannelBoth(); break;
    case kIdRotate: OnRotate(); break;
    case kIdRepeat: OnRepeat(); break;
    default: break;
    }
}

void CZRPLAYDlg::OnBnClickedMinimize() { showMinimized(); }

// No engine work is done here: accept ends the modal loop, and DoModal then calls OnDestroy.
void CZRPLAYDlg::OnBnClickedClose() { accept(); }

// The menu gets a copy of the state, taken at the moment of the call.
VideoMenuState CZRPLAYDlg::VideoMenuStateNow() const
{
    VideoMenuState s;
    s.channelMode = m_playback.channelMode;
    s.notPlaying = m_playback.notPlaying == 1;
    s.uiState = m_uiState;
    s.speedIndex = m_playback.speedIndex;
    s.keepAspect = m_playback.keepAspect;
    return s;
}

// The normal and the full-screen number of a command share one handler. Numbers not listed are
// ignored.
void CZRPLAYDlg::OnVideoCommand(int commandId)
{
    switch (commandId) {
    case kCmdPause:
    case kCmdFullPause: OnBnClickedPlayPause(); break;
    case kCmdOpen: OnBnClickedOpen(); break;
    case kCmdToolbox: OnBnClickedToolbox(); break;
    case kCmdGoogleMap: OnMap(); break;
    case kCmdGSensor: OnGSensor(); break;
    case kCmdStop: OnBnClickedStop(); break;
    case kCmdFastPlay:
    case kCmdFullFastPlay: OnBnClickedFast(); break;
    case kCmdSlowPlay:
    case kCmdFullSlowPlay: OnBnClickedSlow(); break;
    case kCmdChannel1:
    case kCmdFullChannel1: OnChannel1(); break;
    case kCmdChannel2:
    case kCmdFullChannel2: OnChannel2(); break;
    case kCmdChannelBoth:
    case kCmdFullChannelBoth: OnChannelBoth(); break;
    case kCmdRatio: OnRatio(); break;
    case kCmdSnapshot: OnBnClickedSnapshot(); break;
    default: break;
    }
}

// The skinned window has no title bar: its own menu (the right button on
// the skin) stands in for the system menu, with the about entry.
void CZRPLAYDlg::contextMenuEvent(QContextMenuEvent* e)
{
    // The text is loaded anew for each menu. Without it there would be nothing to show, so no menu
    // opens.
    const std::string about = LoadUiString(101);
    if (about.empty())
        return;
    QMenu menu(this);
    // The command number travels in the action's data, so the choice doesn't depend on the
    // translated text. A menu closed without a choice returns null.
    menu.addAction(QString::fromStdString(about))->setData(kSysCommandAbout);
    if (const QAction* chosen = menu.exec(e->globalPos()))
        OnSysCommand(chosen->data().toInt());
}

void CZRPLAYDlg::OnSysCommand(int id)
{
    // The low four bits of a system command are reserved for Windows and masked off: 0x13 becomes
    // 0x10 and opens the box, 0x20 doesn't.
    if ((id & 0xFFF0) == kSysCommandAbout) {
        CAboutDlg about(this);
        about.DoModal();
    }
}

}  // namespace app
