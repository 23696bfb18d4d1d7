#include "storage/CMyThread.h"

#include "platform/Clock.h"
#include "platform/Trace.h"

CMyThread::~CMyThread()
{
    m_running = 0;
    m_thread.Join();
}

bool CMyThread::Start()
{
    // One thread per object: a second one could not be stopped or waited for.
    if (m_thread.Started() && !m_thread.WaitFor(0))
        return false;
    m_thread.Join();  // release a thread that ended without a Stop
    m_running = 1;
    return m_thread.Start([this] { return Run(); });
}

int CMyThread::Stop(uint32_t ms)
{
    m_running = 0;
    if (!m_thread.Started())
        return 0;
    if (!m_thread.WaitFor(ms))
        platform::Trace("<ASSERT>: someone thread death waiting...\n");
    m_thread.Join();
    return 1;
}

void CMyThread::Wait(uint32_t ms)
{
    const uint32_t start = platform::GetTickCount();
    while (m_running) {
        if (platform::GetTickCount() - start >= ms)
            return;
        platform::Sleep(10);
    }
}
