#pragma once
// A frame queue whose list and state change only under its critical section.
// The video and the audio queue are this, each its own type.
#include "playback/CBuffer2.h"
#include "playback/CCritSecs.h"

class CLockedBuffer2 : public CBuffer2, public CCritSecs {
public:
    ~CLockedBuffer2() override = default;

    bool Init(int32_t size, int32_t reserve, int32_t sync) override;
    // Stops and empties under the lock, then wakes a waiting producer outside it.
    void Stop() override;
    bool Start(_frame_t* out) override;
    bool Reset(_frame_t* out) override;
    uint8_t* DataArea() override { return Area(); }
};
