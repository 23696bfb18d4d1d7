#pragma once
// The process clock: a 32-bit millisecond tick count and a sleep, both
// replaceable so that pacing code can run on a virtual clock in tests.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform {

// A wait with this limit lasts until its condition holds.
inline constexpr uint32_t kNoTimeout = 0xFFFFFFFF;

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps at 2^32.
    virtual uint32_t TickCount() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
    // Waits, holding `lock` whenever it tests `ready`, until `ready` holds or
    // `timeoutMs` have passed; answers `ready`. Whoever changes what `ready`
    // reads notifies `changed` while holding the same mutex. This clock looks
    // again every `pollMs` of its own time, so that a clock that moves only
    // while its threads sleep keeps moving; the system clock wakes on the
    // notification instead.
    virtual bool WaitFor(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                         const std::function<bool()>& ready, uint32_t timeoutMs, uint32_t pollMs);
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
    bool WaitFor(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                 const std::function<bool()>& ready, uint32_t timeoutMs, uint32_t pollMs) override;
};

// Shorthands for the clock in use.
inline uint32_t GetTickCount() { return CurrentClock().TickCount(); }
inline void Sleep(uint32_t ms) { CurrentClock().SleepMs(ms); }

}  // namespace platform
