#include "platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {

// Never destroyed: threads and the destructors of other statics may still read
// the clock while the process ends.
SystemClock& TheSystemClock()
{
    static SystemClock* clock = new SystemClock();
    return *clock;
}

std::atomic<Clock*> g_clock{nullptr};

}  // namespace

Clock& CurrentClock()
{
    Clock* clock = g_clock.load(std::memory_order_acquire);
    return clock ? *clock : TheSystemClock();
}

void SetClock(Clock* clock) { g_clock.store(clock, std::memory_order_release); }

uint32_t SystemClock::TickCount()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(ms);
}

void SystemClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool Clock::WaitFor(std::condition_variable&, std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready,
                    uint32_t timeoutMs, uint32_t pollMs)
{
    const uint32_t start = TickCount();
    while (!ready()) {
        const uint32_t waited = TickCount() - start;
        if (timeoutMs != kNoTimeout && waited >= timeoutMs)
            return false;
        const uint32_t left = timeoutMs == kNoTimeout ? pollMs : timeoutMs - waited;
        lock.unlock();
        SleepMs(std::min(left, pollMs));
        lock.lock();
    }
    return true;
}

bool SystemClock::WaitFor(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                          const std::function<bool()>& ready, uint32_t timeoutMs, uint32_t)
{
    if (timeoutMs == kNoTimeout) {
        changed.wait(lock, ready);
        return true;
    }
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

}  // namespace platform
