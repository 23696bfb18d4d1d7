/*
 * Each override here does the base queue's work under the queue's own lock; Start and Reset differ
 * only in the flag given to BeginWriting.
 */
#include "playback/CLockedBuffer2.h"

#include <mutex>

bool CLockedBuffer2::Init(int32_t size, int32_t reserve, int32_t sync)
{
    std::lock_guard lock(*static_cast<CCritSecs*>(this));
    return CBuffer2::Init(size, reserve, sync);
}

void CLockedBuffer2::Stop()
{
    {
        std::lock_guard lock(*static_cast<CCritSecs*>(this));
        StopAndEmpty();
    }
    // Signalled after the unlock, so the woken thread need not wait for it.
    SignalIfSync();
}

bool CLockedBuffer2::Start(_frame_t* out)
{
    std::lock_guard lock(*static_cast<CCritSecs*>(this));
    return BeginWriting(out, true);
}

bool CLockedBuffer2::Reset(_frame_t* out)
{
    std::lock_guard lock(*static_cast<CCritSecs*>(this));
    return BeginWriting(out, false);
}
