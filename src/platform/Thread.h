#pragma once
// A joinable thread whose end can be awaited with a time-out, the shape of a
// Windows thread handle: start, wait up to some milliseconds, close (join).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

inline constexpr uint32_t kWaitForever = 0xFFFFFFFF;

class Thread {
public:
    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts `body` on a new thread; false when no thread could be created or one
    // is still held (Join it first).
    bool Start(std::function<int()> body);
    // True when a thread was started and not yet joined.
    bool Started() const { return m_thread.joinable(); }
    // Waits up to `ms` milliseconds (kWaitForever: no limit); true when the body has
    // returned. On the interface thread the wait keeps showing the message boxes
    // that workers ask for (ServeNotices), so the body may show one meanwhile.
    bool WaitFor(uint32_t ms);
    // Waits for the body without limit (as WaitFor does) and releases the thread.
    // No-op when none is held.
    void Join();
    // The body's result once it has returned.
    int ExitCode();

private:
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    int m_exitCode = 0;
};

}  // namespace platform
