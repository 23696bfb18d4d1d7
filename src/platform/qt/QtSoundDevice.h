#pragma once
// The sound output on Qt Multimedia: each looping buffer feeds a QAudioSink in
// pull mode, its play cursor being what the sink reports heard of the bytes it
// has taken (not what still waits in the sink and the sound server). The sinks live
// on one thread of the device's own with an event loop, because the engine's
// threads have none; the engine's calls only change the ring under its mutex
// and queue the sink work there, so they never wait for Qt.
#include <QAudioDevice>
#include <QThread>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/SoundDevice.h"

namespace platform::qt {

class QtSoundBuffer;

class QtSoundDevice final : public SoundDevice {
public:
    explicit QtSoundDevice(const QAudioDevice& device);
    ~QtSoundDevice() override;

    // BadFormat for a format the output does not take, else as CheckSoundBufferDesc.
    SoundResult CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>* out) override;

    const QAudioDevice& Device() const { return m_device; }

    // Runs `task` on the sink thread, in the order posted; `wait` blocks until it
    // has run. False (nothing run) once the device is shut down.
    bool Post(std::function<void()> task, bool wait);
    void Forget(QtSoundBuffer* buffer);
    // Deletes every sink and ends the thread; what is left of the buffers plays
    // nothing. Runs at the latest when the application object goes.
    void ShutDown();

private:
    QAudioDevice m_device;
    QThread m_thread;
    QObject* m_context = nullptr;  // lives on m_thread; receives the posted tasks
    std::mutex m_mutex;
    std::vector<QtSoundBuffer*> m_buffers;
    bool m_down = false;
};

}  // namespace platform::qt
