#pragma once
// A simulated clock for code with several threads that pace themselves with
// sleeps: time stands still while any taking part thread runs, and jumps to the
// earliest wake-up once all of them sleep. Results then depend on the order of
// steps, not on how fast the machine is, and a test of minutes of playback runs
// in a moment.
//
// The threads that take part are counted by a callback (for a player: its
// threads that are alive). The thread that made the clock is an observer: its
// own sleeps end when time gets there, but time never waits for it.
// A zero sleep (a yield) waits one tick, so that a thread that polls lets time move.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/Clock.h"

namespace zrtest {

class SimClock final : public platform::Clock {
public:
    explicit SimClock(std::function<int()> participants, uint32_t startMs = 1000);
    ~SimClock() override;
    SimClock(const SimClock&) = delete;
    SimClock& operator=(const SimClock&) = delete;

    uint32_t TickCount() override;
    void SleepMs(uint32_t ms) override;

    // Replaces the count of taking part threads (for instance before the counted object goes away).
    void SetParticipants(std::function<int()> participants);
    uint64_t NowMs();

private:
    void Drive();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<int()> m_participants;
    std::multimap<uint64_t, bool> m_wakes;  // wake-up time -> sleeper takes part
    int m_sleepingParticipants = 0;
    uint64_t m_now;
    bool m_quit = false;
    std::thread::id m_observer;
    std::thread m_driver;
};

// Installs a SimClock for the lifetime of the guard.
class ScopedSimClock {
public:
    explicit ScopedSimClock(SimClock& clock) { platform::SetClock(&clock); }
    ~ScopedSimClock() { platform::SetClock(nullptr); }
    ScopedSimClock(const ScopedSimClock&) = delete;
    ScopedSimClock& operator=(const ScopedSimClock&) = delete;
};

}  // namespace zrtest
