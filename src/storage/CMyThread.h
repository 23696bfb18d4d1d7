#pragma once
// Thread base class: Start runs the subclass's Run on a new thread, which keeps
// working while m_running is non-zero; Stop clears the flag and waits for it.
#include <atomic>
#include <cstdint>

#include "platform/Thread.h"

inline constexpr uint32_t INFINITE = platform::kWaitForever;

class CMyThread {
public:
    CMyThread() = default;
    // Joins a thread that is still running: a subclass should Stop first, since
    // its own part is gone by the time this runs.
    virtual ~CMyThread();
    CMyThread(const CMyThread&) = delete;
    CMyThread& operator=(const CMyThread&) = delete;

    // Sets m_running and starts Run on a new thread; true when one was created,
    // false while the thread of an earlier Start is still running.
    virtual bool Start();
    // Clears m_running and waits up to `ms` for the thread. A thread still running
    // then is traced and waited for to its end, never left behind. Answers 0 when
    // there was no thread, 1 once it has been released.
    virtual int Stop(uint32_t ms);
    virtual int Run() = 0;
    // Returns when m_running drops to 0 or after `ms` milliseconds, polling every 10 ms.
    virtual void Wait(uint32_t ms);

    bool Running() const { return m_running.load() != 0; }

protected:
    std::atomic<int32_t> m_running{0};

private:
    platform::Thread m_thread;
};
