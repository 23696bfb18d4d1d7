// The engine's messages to the main window: each arrives as an
// OwnerMessageEvent through the window's QtOwnerSink and goes to its handler
// here, all of them in one place.
#include "app/main/CZRPLAYDlg.h"

#include "platform/OwnerMessages.h"
#include "platform/qt/OwnerMessageEvent.h"

#include <QCoreApplication>

namespace app {

bool CZRPLAYDlg::event(QEvent* e)
{
    if (e->type() != platform::OwnerMessageEvent::EventType())
        return CVxSkinDialog::event(e);
    OnOwnerMessage(static_cast<platform::OwnerMessageEvent*>(e)->Message());
    return true;
}

void CZRPLAYDlg::OnOwnerMessage(const platform::OwnerEvent& m)
{
    // Once the engine is gone, what it posted before has nobody to act on.
    if (m_load.destroyed)
        return;
    const auto l = m.lParam;
    switch (m.message) {
    case WM_PLAY_END: OnPlayEnd(); break;
    case WM_JOB_DONE: OnJobDone(l); break;
    case WM_JOB_PROGRESS: OnJobProgress(l); break;
    case WM_PLAY_NEXT:
        // A clip change queued before the list changed belongs to the old list.
        if (!m_load.dropPlayNext)
            OnPlayNext(static_cast<int>(l));
        break;
    case WM_GPS_DATA: OnGpsData(m.payload); break;
    case WM_SOURCE_ERROR: OnSourceError(l); break;
    case WM_REPAIR_DONE: OnRepairDone(l); break;
    case WM_GPS_CLEAR: OnGpsClear(); break;
    case WM_GSENSOR_DATA: OnGSensorData(m.payload); break;
    case WM_GSENSOR_INFO: OnGSensorInfo(m.payload); break;
    case WM_PLAY_POSITION: OnPlayPosition(static_cast<int>(l)); break;
    case WM_PLAY_LENGTH: OnPlayLength(static_cast<int>(l)); break;
    case WM_PLAY_LENGTH_APPLY: OnPlayLengthApply(); break;
    case WM_GSENSOR_CLOSED: OnGSensorClosed(); break;
    case WM_MAP_CLOSED: OnMapClosed(); break;
    case WM_MAP_DBLCLK: OnDockWindow(static_cast<int>(m.wParam)); break;
    case WM_SOURCE_CLOSED: OnSourceClosed(); break;
    case WM_JOB_STARTED: OnJobStarted(l); break;
    default: break;  // 8028-8030 are never sent
    }
}

void CZRPLAYDlg::ServeQueueDroppingPlayNext()
{
    const bool before = m_load.dropPlayNext;
    m_load.dropPlayNext = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_load.dropPlayNext = before;
}

}  // namespace app
