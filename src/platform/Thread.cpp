#include "platform/Thread.h"

#include <chrono>
#include <system_error>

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
    if (!m_thread.joinable())
        return true;
    std::unique_lock lock(m_mutex);
    if (ms == kWaitForever) {
        m_ended.wait(lock, [&] { return m_done; });
        return true;
    }
    return m_ended.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_done; });
}

void Thread::Join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    else if (m_thread.joinable())
        m_thread.detach();  // a thread that releases itself cannot join itself
}

int Thread::ExitCode()
{
    std::lock_guard lock(m_mutex);
    return m_exitCode;
}

}  // namespace platform
