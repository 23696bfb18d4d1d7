#pragma once
// A Windows-style event: Set signals it, an auto-reset event lets exactly one
// waiter through per signal and drops back to non-signalled, a manual-reset one
// stays signalled until Reset.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class Event {
public:
    explicit Event(bool autoReset = true, bool initiallySignalled = false)
        : m_autoReset(autoReset), m_signalled(initiallySignalled)
    {
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // Waits up to `ms` milliseconds of real time (0xFFFFFFFF: no limit); true when
    // the event was signalled, which an auto-reset event then consumes.
    bool Wait(uint32_t ms);
    bool IsSignalled();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const bool m_autoReset;
    bool m_signalled;
};

}  // namespace platform
