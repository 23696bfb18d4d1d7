#pragma once
// The sound output as the engine sees it: a device that makes looping PCM
// buffers which the writer locks, fills and unlocks while the output plays
// them round and round. Implemented by the Qt sink where an output exists and
// by the null device (real-time consumption, no sound) everywhere else.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Event;

// Outcome of a sound operation; the kinds a caller may want to tell apart.
enum class SoundResult : int32_t {
    Ok = 0,
    BufferLost,  // the output lost the buffer's memory: Restore, then retry
    Unsupported,
    NoAggregation,
    OutOfMemory,
    InvalidParam,
    Allocated,  // the output is held by another caller
    ControlUnavail,
    InvalidCall,  // not valid in the object's current state
    BadFormat,
    Uninitialized,
    BufferTooSmall,
    Ds8Required,
    Failed,  // anything else
};

struct SoundFormat {
    uint16_t channels = 1;
    uint32_t rate = 8080;
    uint16_t bits = 16;

    uint32_t BlockAlign() const { return uint32_t{channels} * bits / 8; }
    uint32_t BytesPerSecond() const { return rate * BlockAlign(); }
};

struct SoundBufferDesc {
    SoundFormat format;
    uint32_t bytes = 0;
};

// The one or two parts of a locked region: two when it runs past the buffer's end.
struct SoundLock {
    uint8_t* part1 = nullptr;
    uint32_t bytes1 = 0;
    uint8_t* part2 = nullptr;
    uint32_t bytes2 = 0;
};

// Volumes are in hundredths of a decibel: 0 full, kSoundVolumeMin silent.
inline constexpr int32_t kSoundVolumeMax = 0;
inline constexpr int32_t kSoundVolumeMin = -10000;

// The linear gain (0..1) of a volume in hundredths of a decibel; the minimum and below give 0.
double SoundVolumeToLinear(int32_t centiDb);

class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;

    virtual uint32_t Size() const = 0;
    // Locks `bytes` at `offset` for writing. Ok with one part, or two when the
    // region wraps; InvalidParam when offset or bytes lie outside the buffer.
    virtual SoundResult Lock(uint32_t offset, uint32_t bytes, SoundLock* out) = 0;
    virtual SoundResult Unlock(const SoundLock& lock) = 0;
    // Gets the memory of a lost buffer back (its contents are gone).
    virtual SoundResult Restore() = 0;
    // Plays the buffer in a loop from the current position.
    virtual SoundResult Play() = 0;
    virtual SoundResult Stop() = 0;
    // The byte offset the output is playing now.
    virtual SoundResult GetCurrentPosition(uint32_t* playCursor) = 0;
    virtual SoundResult SetCurrentPosition(uint32_t offset) = 0;
    virtual SoundResult SetVolume(int32_t centiDb) = 0;
    // Has `event` set whenever the play cursor passes one of `offsets`.
    virtual SoundResult SetNotificationPositions(const std::vector<uint32_t>& offsets, Event* event) = 0;
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // Makes a looping buffer; on failure `out` stays null and the answer says why.
    virtual SoundResult CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>* out) = 0;
};

using SoundDeviceFactory = std::function<std::unique_ptr<SoundDevice>()>;

// Opens the process's sound output: the installed factory's device, else the
// null device. Null only when the factory fails.
std::unique_ptr<SoundDevice> CreateSoundDevice();
// Installs the factory behind CreateSoundDevice; an empty one restores the null device.
void SetSoundDeviceFactory(SoundDeviceFactory factory);

}  // namespace platform
