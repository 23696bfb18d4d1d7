#pragma once
// What the media player needs from the output controller that owns it: channel
// 1's outputs and staging queues, the speed label it stamps on frames, the
// on-screen message state it clears, and the owner window's messages.
#include <cstdint>
#include <vector>

namespace platform {
class VideoWindow;
}
class CABuffer2;
class CVBuffer2;
class CVideoCtx;

class MediaPlayerHost {
public:
    virtual ~MediaPlayerHost() = default;

    // Channel 1's video output, its video and audio queues (whose data areas
    // stage the frames and packets) and its window; null when there is none.
    virtual CVideoCtx* Channel1Video() = 0;
    virtual CVBuffer2* Channel1VideoQueue() = 0;
    virtual CABuffer2* Channel1AudioQueue() = 0;
    virtual platform::VideoWindow* Channel1Window() = 0;
    // The speed label of the current speed: 1 normal, 2-5 faster, 6-9 slower.
    virtual int32_t SpeedLabel() = 0;
    // Forgets the on-screen message, so that the next file does not show the last one's.
    virtual void ClearOsdMessage() = 0;
    // Posts `msg` to the owner window with the controller as wParam; the payload
    // is an owned copy.
    virtual void PostToOwner(uint32_t msg, intptr_t lParam, std::vector<uint8_t> payload = {}) = 0;
};
