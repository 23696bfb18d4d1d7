#pragma once
// A channel's audio output of the controller. It is set up and torn down with
// its channel but never plays: the process-wide CAudioOut makes all the sound.
#include <memory>

#include "platform/Event.h"
#include "playback/CDSoundCtx.h"
#include "storage/CMyThread.h"

class ZRCtrl;

class CAudioCtx : public CMyThread, public CDSoundCtx {
public:
    explicit CAudioCtx(ZRCtrl* owner = nullptr) : m_owner(owner) {}
    // Stops the thread without time-out and releases buffer, event and device.
    ~CAudioCtx() override;

    bool Start() override { return CMyThread::Start(); }
    // Stops the thread when there is one (waiting up to `ms`), then stops and
    // releases the buffer. Answers CMyThread::Stop's result.
    int Stop(uint32_t ms) override;
    int Run() override { return 0; }
    void Wait(uint32_t ms) override { CMyThread::Wait(ms); }
    // The same as CreateDevice.
    virtual bool Open(void* window);

    // Opens the device, the notification event and the fixed buffer, each unless
    // there already; answers whether a buffer exists.
    bool CreateDevice(void* window);

    ZRCtrl* Owner() const { return m_owner; }
    bool HasBuffer() const { return m_buffer != nullptr; }

private:
    void ReleaseBuffer();

    ZRCtrl* m_owner;
    std::unique_ptr<platform::SoundBuffer> m_buffer;
    std::unique_ptr<platform::Event> m_notify_event;
};
