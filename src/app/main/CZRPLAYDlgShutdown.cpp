// The main window's end: the engine stopped and destroyed when the window
// closes, the settings written when it goes.
#include "app/main/CZRPLAYDlg.h"

#include "platform/qt/QtOwnerSink.h"
#include "playback/ZR.h"

#include <chrono>
#include <thread>

namespace app {

void CZRPLAYDlg::OnDestroy()
{
    if (m_load.destroyed)
        return;
    m_load.destroyed = true;
    MediaPlayCtrl* player = m_playback.player;
    if (m_source.kind == 'C' || m_source.kind == 'F' || m_source.kind == 'L') {
        ZR_Stop(player);
        ZR_Close(player);
    }
    ZR_DestroyPlayer(player);
    m_playback.player = nullptr;
    ZR_CloseSource(m_slots.slot[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The card's watchdog is a thread too: it ends with the window, not
    // with the process's card object after everything else.
    ZR_CloseCard();
    for (ZRCtrl*& ctrl : m_slots.slot) {
        if (ctrl)
            ZR_DestroyCtrl(ctrl);
        ctrl = nullptr;
    }
    m_slots.count = 0;
    m_clips.Clear();
    FreeGSensorCopy();
}

CZRPLAYDlg::~CZRPLAYDlg()
{
    OnDestroy();
    CloseGpsWindowsAtExit();
    delete m_side.gsensor.data();
}

}  // namespace app
