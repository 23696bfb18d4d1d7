/*
 * Keeps a simulated time under one mutex and blocks sleepers on one condition variable. That
 * variable also serves WaitForSleepers, so each change of time, release or new sleeper notifies
 * all waiters, and each tests its own condition again.
 */
#include "platform/VirtualClock.h"

namespace platform {

VirtualClock::VirtualClock(uint32_t startMs, bool autoAdvance) : m_now(startMs), m_autoAdvance(autoAdvance) {}

VirtualClock::~VirtualClock() { Release(); }

uint32_t VirtualClock::TickCount()
{
    std::lock_guard lock(m_mutex);
    return static_cast<uint32_t>(m_now);
}

void VirtualClock::SleepMs(uint32_t ms)
{
    std::unique_lock lock(m_mutex);
    if (m_autoAdvance) {
        m_now += ms;
        m_changed.notify_all();
        return;
    }
    // Fixed before waiting and kept in 64 bits, so a sleep across the 32-bit wrap still ends at
    // the right moment.
    const uint64_t wake = m_now + ms;
    ++m_sleepers;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_released || m_now >= wake; });
    --m_sleepers;
}

void VirtualClock::Advance(uint32_t ms)
{
    std::lock_guard lock(m_mutex);
    m_now += ms;
    m_changed.notify_all();
}

void VirtualClock::Set(uint32_t ms)
{
    std::lock_guard lock(m_mutex);
    // Keep the 64-bit count monotonic: a smaller value means the tick count wrapped.
    uint64_t next = (m_now & ~uint64_t{0xFFFFFFFF}) | ms;
    // With m_now at 0xFFFFFFF0, Set(0x10) first gives 0x10, which lies behind, so it becomes
    // 0x100000010.
    if (next < m_now)
        next += uint64_t{1} << 32;
    m_now = next;
    m_changed.notify_all();
}

void VirtualClock::Release()
{
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
}

void VirtualClock::WaitForSleepers(int count)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_sleepers >= count; });
}

int VirtualClock::Sleepers()
{
    std::lock_guard lock(m_mutex);
    return m_sleepers;
}

}  // namespace platform
