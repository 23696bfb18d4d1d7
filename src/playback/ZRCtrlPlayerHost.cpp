/*
 * Forwards each call to the controller, where index 0 is channel 1; it holds just a reference, so
 * the controller must outlive it, and outputs and queues are null until the controller has built
 * them.
 */
#include "playback/ZRCtrlPlayerHost.h"

#include "playback/ZRCtrl.h"

CVideoCtx* ZRCtrlPlayerHost::Channel1Video() { return m_ctrl.VideoOutput(0); }
CVBuffer2* ZRCtrlPlayerHost::Channel1VideoQueue() { return m_ctrl.VideoQueue(0); }
CABuffer2* ZRCtrlPlayerHost::Channel1AudioQueue() { return m_ctrl.AudioQueue(0); }
platform::VideoWindow* ZRCtrlPlayerHost::Channel1Window() { return m_ctrl.VideoWindowOf(0); }
int32_t ZRCtrlPlayerHost::SpeedLabel() { return m_ctrl.DisplaySpeed(); }
void ZRCtrlPlayerHost::ClearOsdMessage() { m_ctrl.ClearOsdMessage(); }

void ZRCtrlPlayerHost::PostToOwner(uint32_t msg, intptr_t lParam, std::vector<uint8_t> payload)
{
    m_ctrl.PostOwner(msg, lParam, std::move(payload));
}
