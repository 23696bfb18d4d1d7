#pragma once
// Opening the sound device and making a looping buffer cut into notification
// blocks: the steps that the process-wide audio output and the per-channel
// audio contexts share, with their traces.
#include <cstdint>
#include <memory>

#include "platform/SoundDevice.h"

namespace platform {
class Event;
}

// Opens the default sound device into `device` unless it holds one already;
// false (traced) when it cannot be opened.
bool OpenSoundDevice(std::unique_ptr<platform::SoundDevice>* device);

// A looping PCM buffer of `blockCount` blocks of `blockSize` bytes whose
// notifications, one in the middle of each block, set `notify`. Null (traced)
// without a device or when the device refuses.
std::unique_ptr<platform::SoundBuffer> CreateBlockBuffer(platform::SoundDevice* device,
                                                         const platform::SoundFormat& format, uint32_t blockSize,
                                                         uint32_t blockCount, platform::Event* notify);

// The trace line for the outcome of a buffer creation.
void TraceBufferCreation(platform::SoundResult result);
