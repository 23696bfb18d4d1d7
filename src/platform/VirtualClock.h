#pragma once
// A clock that moves only when told to, for deterministic tests of pacing.
//
// In auto-advance mode a sleep moves the clock forward by its own length and
// returns at once, which suits single-threaded code. Otherwise a sleeper blocks
// until Advance() has carried the clock past its wake-up time (or Release()).
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/Clock.h"

namespace platform {

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(uint32_t startMs = 0, bool autoAdvance = true);
    ~VirtualClock() override;

    uint32_t TickCount() override;
    void SleepMs(uint32_t ms) override;

    void Advance(uint32_t ms);
    void Set(uint32_t ms);
    // Wakes every sleeper now and makes later sleeps return at once.
    void Release();
    // Blocks until at least `count` threads are asleep on this clock.
    void WaitForSleepers(int count);
    int Sleepers();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint64_t m_now;  // 64-bit so that wake-up times survive the 32-bit wrap
    bool m_autoAdvance;
    bool m_released = false;
    int m_sleepers = 0;
};

// Installs a clock for the lifetime of the guard.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace platform
