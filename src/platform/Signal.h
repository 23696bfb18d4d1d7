#pragma once
// Tells waiting threads that something they test has changed: the waiter
// names its condition, the changer notifies after the change. On the system
// clock a waiter wakes at once; on another clock it looks again as a sleeping
// poll of the same period would, so that such a clock keeps its time moving.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/Clock.h"

namespace platform {

class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Wakes every waiter so that it tests its condition again.
    void Notify();
    // Waits on `clock` until `ready` holds or `timeoutMs` have passed
    // (kNoTimeout: no limit); answers `ready`.
    bool Wait(Clock& clock, const std::function<bool()>& ready, uint32_t timeoutMs, uint32_t pollMs);
    // The same on the clock in use.
    bool Wait(const std::function<bool()>& ready, uint32_t timeoutMs, uint32_t pollMs)
    {
        return Wait(CurrentClock(), ready, timeoutMs, pollMs);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

}  // namespace platform
