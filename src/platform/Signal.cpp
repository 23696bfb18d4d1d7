#include "platform/Signal.h"

namespace platform {

void Signal::Notify()
{
    // Taking the mutex orders the change before a waiter's next test of it.
    std::lock_guard lock(m_mutex);
    m_changed.notify_all();
}

bool Signal::Wait(Clock& clock, const std::function<bool()>& ready, uint32_t timeoutMs, uint32_t pollMs)
{
    std::unique_lock lock(m_mutex);
    return clock.WaitFor(m_changed, lock, ready, timeoutMs, pollMs);
}

}  // namespace platform
