/*
 * Blocks threads on a condition variable until the one signal is free. m_mutex guards the created
 * and signalled flags and is not held while a caller owns the lock. Init must come before Lock,
 * which otherwise prints an error and returns without waiting.
 */
#include "storage/EventMutex.h"

#include <cstdio>
#include <cstring>

void EventMutex::Init(const char* name)
{
    {
        std::lock_guard lock(m_mutex);
        m_created = true;
        m_signalled = true;
    }
    m_lockCount = 0;
    std::strncpy(m_name, name ? name : "", sizeof m_name - 1);
    m_name[sizeof m_name - 1] = '\0';
}

void EventMutex::Destroy()
{
    std::lock_guard lock(m_mutex);
    if (!m_created)
        return;
    // Waiters of a destroyed event are released, as closing the last handle would fail their wait.
    m_created = false;
    m_signal.notify_all();
}

void EventMutex::Lock()
{
    // Counted before the wait, so one holder and two waiters give 3.
    ++m_lockCount;
    std::unique_lock lock(m_mutex);
    if (!m_created) {
        std::fputs("mutex lock error \n", stdout);
        return;
    }
    m_signal.wait(lock, [&] { return m_signalled || !m_created; });
    if (!m_created) {
        std::fputs("mutex lock error \n", stdout);
        return;
    }
    m_signalled = false;
}

void EventMutex::Unlock()
{
    --m_lockCount;
    std::lock_guard lock(m_mutex);
    if (!m_created) {
        std::fputs("mutex unlock error \n", stdout);
        return;
    }
    m_signalled = true;
    m_signal.notify_one();
}
