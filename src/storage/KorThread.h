#pragma once
// Thread template with a stop flag, an alive flag and a state. The type argument
// only tags the base, so that one class can inherit several of them; such a class
// gives each base its own Run through a small forwarding class per base.
//
// The owner stops the thread by raising m_stop and waiting until m_alive reads 0;
// every change of state, alive or stop flag is signalled, so that a wait for
// one ends as soon as it holds.
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/Signal.h"
#include "platform/Thread.h"

template <typename T>
class KorThread {
public:
    enum State : int32_t { kNotStarted = 0, kRunning = 1, kFinished = 2 };

    KorThread() = default;
    virtual ~KorThread();
    KorThread(const KorThread&) = delete;
    KorThread& operator=(const KorThread&) = delete;

    virtual int Run() = 0;

    // Starts the thread and returns at once; true without starting a second
    // thread while one is alive; false when no thread could be created.
    bool Start();
    // As Start, but returns only once the thread has set its alive flag.
    bool StartAndWait();
    // Raises the stop flag and wakes a body that waits for it.
    void RequestStop();
    // Returns once the thread is not alive; on a clock other than the system's
    // it looks every `pollMs` of that clock's time.
    void WaitEnded(platform::Clock& clock, uint32_t pollMs);
    // For the body: sleeps up to `ms` on the clock in use, less when the stop
    // flag is raised meanwhile; true when it is raised.
    bool SleepUnlessStopped(uint32_t ms);

    std::atomic<int32_t> m_state{kNotStarted};
    std::atomic<uint8_t> m_stop{0};
    int32_t m_completionArg = 0;
    void (*m_completion)(int) = nullptr;
    std::atomic<uint8_t> m_alive{0};

private:
    int ThreadFunc();

    platform::Thread m_thread;
    platform::Signal m_changed;
};

template <typename T>
KorThread<T>::~KorThread()
{
    if (m_alive) {
        std::fputs("Panic: ~KorThread() alive \n", stdout);
        if (m_alive)
            m_stop = 1;
    }
    // The body polls m_stop; wait for it rather than leave it running on a dead object.
    m_thread.Join();
}

template <typename T>
int KorThread<T>::ThreadFunc()
{
    m_stop = 0;
    m_alive = 1;
    m_state = kRunning;
    m_changed.Notify();
    Run();
    if (m_completion)
        m_completion(m_completionArg);
    m_state = kFinished;
    m_alive = 0;
    m_changed.Notify();
    platform::SystemClock().SleepMs(1);
    return 0;
}

template <typename T>
bool KorThread<T>::Start()
{
    if (m_alive)
        return true;
    m_state = kNotStarted;
    m_thread.Join();  // the last run has cleared its alive flag and is about to return
    return m_thread.Start([this] { return ThreadFunc(); });
}

template <typename T>
bool KorThread<T>::StartAndWait()
{
    if (m_alive)
        return true;
    if (!Start())
        return false;
    // The start takes no clock time, so it is waited for in real time whatever clock is in use.
    platform::SystemClock realTime;
    m_changed.Wait(
        realTime, [this] { return m_state != kNotStarted; }, platform::kNoTimeout, 10);
    return true;
}

template <typename T>
void KorThread<T>::RequestStop()
{
    m_stop = 1;
    m_changed.Notify();
}

template <typename T>
void KorThread<T>::WaitEnded(platform::Clock& clock, uint32_t pollMs)
{
    m_changed.Wait(
        clock, [this] { return m_alive == 0; }, platform::kNoTimeout, pollMs);
}

template <typename T>
bool KorThread<T>::SleepUnlessStopped(uint32_t ms)
{
    return m_changed.Wait([this] { return m_stop != 0; }, ms, ms);
}
