#include "platform/Thread.h"

#include <chrono>
#include <system_error>

#include "platform/UserNotice.h"

namespace platform {

Thread::~Thread() { Join(); }

bool Thread::Start(std::function<int()> body)
{
    if (m_thread.joinable())
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_done = false;
        m_exitCode = 0;
    }
    try {
        m_thread = std::thread([this, body = std::move(body)] {
            const int code = body();
            std::lock_guard lock(m_mutex);
            m_exitCode = code;
            m_done = true;
            m_ended.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool Thread::WaitFor(uint32_t ms)
{
    using Clock = std::chrono::steady_clock;
    // Short enough that a worker's box appears without a noticeable delay.
    constexpr auto kServeSlice = std::chrono::milliseconds(10);
    if (!m_thread.joinable())
        return true;
    const bool forever = ms == kWaitForever;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : ms);
    const auto ended = [&] { return m_done; };
    std::unique_lock lock(m_mutex);
    bool serving = true;  // until ServeNotices says this thread shows no boxes
    while (!m_done) {
        const Clock::time_point now = Clock::now();
        if (!forever && now >= deadline)
            return false;
        if (forever && !serving) {
            m_ended.wait(lock, ended);
            break;
        }
        const Clock::time_point until =
            serving && (forever || now + kServeSlice < deadline) ? now + kServeSlice : deadline;
        if (m_ended.wait_until(lock, until, ended) || !serving)
            continue;
        // Unlocked: the body must be able to finish while a box is shown.
        lock.unlock();
        serving = ServeNotices();
        lock.lock();
    }
    return true;
}

void Thread::Join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        WaitFor(kWaitForever);
        m_thread.join();
    } else if (m_thread.joinable())
        m_thread.detach();  // a thread that releases itself cannot join itself
}

int Thread::ExitCode()
{
    std::lock_guard lock(m_mutex);
    return m_exitCode;
}

}  // namespace platform
