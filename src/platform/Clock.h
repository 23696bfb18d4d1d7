#pragma once
// The process clock: a 32-bit millisecond tick count and a sleep, both
// replaceable so that pacing code can run on a virtual clock in tests.
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps at 2^32.
    virtual uint32_t TickCount() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

// The clock in use: the system clock unless a test installed another.
Clock& CurrentClock();
// Installs `clock` for the whole process; nullptr restores the system clock.
// The caller keeps ownership and must uninstall it before destroying it.
void SetClock(Clock* clock);

class SystemClock final : public Clock {
public:
    uint32_t TickCount() override;
    void SleepMs(uint32_t ms) override;
};

// Shorthands for the clock in use.
inline uint32_t GetTickCount() { return CurrentClock().TickCount(); }
inline void Sleep(uint32_t ms) { CurrentClock().SleepMs(ms); }

}  // namespace platform
