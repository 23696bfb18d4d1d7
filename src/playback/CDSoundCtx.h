#pragma once
// A channel's own sound device, with a buffer of the fixed geometry of the
// initial process-wide output (mono 16-bit PCM at 8080 Hz, 60 blocks of one second).
#include <memory>

#include "platform/SoundDevice.h"

namespace platform {
class Event;
}

class CDSoundCtx {
public:
    static constexpr uint32_t kBlockSize = 16160;
    static constexpr uint32_t kBlockCount = 60;

    CDSoundCtx() = default;
    virtual ~CDSoundCtx() = default;
    CDSoundCtx(const CDSoundCtx&) = delete;
    CDSoundCtx& operator=(const CDSoundCtx&) = delete;

    // Opens the device unless there is one; false (traced) when it cannot.
    bool Create(void* window);
    // A new buffer whose notifications set `event`, or null (traced).
    std::unique_ptr<platform::SoundBuffer> CreateBuffer(platform::Event* event);

protected:
    std::unique_ptr<platform::SoundDevice> m_device;
};
