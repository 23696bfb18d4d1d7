#include "platform/Event.h"

#include <chrono>

namespace platform {

void Event::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    if (m_autoReset)
        m_changed.notify_one();
    else
        m_changed.notify_all();
}

void Event::Reset()
{
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

bool Event::Wait(uint32_t ms)
{
    std::unique_lock lock(m_mutex);
    auto signalled = [this] { return m_signalled; };
    if (ms == 0xFFFFFFFF)
        m_changed.wait(lock, signalled);
    else if (!m_changed.wait_for(lock, std::chrono::milliseconds(ms), signalled))
        return false;
    if (m_autoReset)
        m_signalled = false;
    return true;
}

bool Event::IsSignalled()
{
    std::lock_guard lock(m_mutex);
    return m_signalled;
}

}  // namespace platform
