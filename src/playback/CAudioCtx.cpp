/*
 * Ties a thread, a sound device and one buffer together: opening builds device, event and buffer
 * in that order, and stopping ends the thread before the buffer goes.
 */
#include "playback/CAudioCtx.h"

#include "platform/Trace.h"

CAudioCtx::~CAudioCtx()
{
    CMyThread::Stop(INFINITE);
    // The buffer was created with the event, so it is released before it.
    m_buffer.reset();
    m_notify_event.reset();
    m_device.reset();
}

int CAudioCtx::Stop(uint32_t ms)
{
    const int stopped = CMyThread::Stop(ms);
    ReleaseBuffer();
    return stopped;
}

bool CAudioCtx::Open(void* window) { return CreateDevice(window); }

bool CAudioCtx::CreateDevice(void* window)
{
    if (!Create(window)) {
        platform::Trace("CAudioCtx: can't create DirectSound Object...\n");
        return false;
    }
    if (!m_notify_event)
        m_notify_event = std::make_unique<platform::Event>(true, false);
    if (!m_buffer)
        m_buffer = CreateBuffer(m_notify_event.get());
    return m_buffer != nullptr;
}

void CAudioCtx::ReleaseBuffer()
{
    if (!m_buffer)
        return;
    m_buffer->Stop();
    m_buffer->SetCurrentPosition(0);
    m_buffer.reset();
}
