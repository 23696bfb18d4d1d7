#include "support/SimClock.h"

#include <chrono>

namespace zrtest {

SimClock::SimClock(std::function<int()> participants, uint32_t startMs)
    : m_participants(std::move(participants)), m_now(startMs), m_observer(std::this_thread::get_id())
{
    m_driver = std::thread([this] { Drive(); });
}

SimClock::~SimClock()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_changed.notify_all();
    }
    m_driver.join();
}

uint32_t SimClock::TickCount()
{
    std::lock_guard lock(m_mutex);
    return static_cast<uint32_t>(m_now);
}

uint64_t SimClock::NowMs()
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

void SimClock::SetParticipants(std::function<int()> participants)
{
    std::lock_guard lock(m_mutex);
    m_participants = std::move(participants);
}

void SimClock::SleepMs(uint32_t ms)
{
    std::unique_lock lock(m_mutex);
    const uint64_t wake = m_now + (ms ? ms : 1);
    const bool participant = std::this_thread::get_id() != m_observer;
    const auto entry = m_wakes.emplace(wake, participant);
    m_sleepingParticipants += participant;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_quit || m_now >= wake; });
    m_wakes.erase(entry);
    m_sleepingParticipants -= participant;
    m_changed.notify_all();
}

// Moves time to the earliest wake-up whenever every taking part thread sleeps
// and every sleeper that is due has left. Threads that start or end change the
// count without touching the clock, hence the short timed waits.
void SimClock::Drive()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        m_changed.wait_for(lock, std::chrono::microseconds(200));
        if (m_quit || m_wakes.empty() || m_wakes.begin()->first <= m_now)
            continue;
        if (m_sleepingParticipants < m_participants())
            continue;
        m_now = m_wakes.begin()->first;
        m_changed.notify_all();
    }
}

}  // namespace zrtest
