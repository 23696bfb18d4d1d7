#pragma once
// The media player's view of its output controller: channel 1's outputs and
// staging queues, the speed label and the owner messages of a ZRCtrl.
#include "playback/MediaPlayerHost.h"

class ZRCtrl;

class ZRCtrlPlayerHost final : public MediaPlayerHost {
public:
    explicit ZRCtrlPlayerHost(ZRCtrl& ctrl) : m_ctrl(ctrl) {}

    CVideoCtx* Channel1Video() override;
    CVBuffer2* Channel1VideoQueue() override;
    CABuffer2* Channel1AudioQueue() override;
    platform::VideoWindow* Channel1Window() override;
    int32_t SpeedLabel() override;
    void ClearOsdMessage() override;
    // wParam is the controller, as for every engine message.
    void PostToOwner(uint32_t msg, intptr_t lParam, std::vector<uint8_t> payload = {}) override;

private:
    ZRCtrl& m_ctrl;
};
