#pragma once
// The sound output where there is none: buffers that play silently, their play
// cursor moving at the format's real-time rate on the process clock, so that
// the writer's pacing behaves as with a real output.
#include "platform/SoundDevice.h"

namespace platform {

class NullSoundDevice final : public SoundDevice {
public:
    // Refuses what CheckSoundBufferDesc refuses.
    SoundResult CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>* out) override;
};

// BadFormat for a format no output plays (channels 1..8, 8 or 16 bits, 1 Hz..192 kHz),
// InvalidParam for a length of 0, above kSoundBufferMaxBytes or not in whole sample frames.
inline constexpr uint32_t kSoundBufferMaxBytes = 64u << 20;
SoundResult CheckSoundBufferDesc(const SoundBufferDesc& desc);

}  // namespace platform
