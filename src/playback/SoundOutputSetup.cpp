/*
 * Creates the output device on first use and builds notification-driven buffers on it. A caller
 * first fills its own device holder through OpenSoundDevice, then passes the raw pointer to
 * CreateBlockBuffer, which sizes the buffer, creates it and registers its notification positions.
 * Nothing is remembered between calls: the caller owns both the device and the returned buffer.
 * Each creation attempt is reported through TraceBufferCreation, including one made without a
 * device.
 */
#include "playback/SoundOutputSetup.h"

#include <vector>

#include "platform/Trace.h"

using platform::SoundResult;

bool OpenSoundDevice(std::unique_ptr<platform::SoundDevice>* device)
{
    // A repeated call keeps the existing device, so buffers already made on it are not affected.
    if (*device)
        return true;
    *device = platform::CreateSoundDevice();
    // The holder stays null after a failure, so a later call tries again.
    if (!*device) {
        platform::Trace("DirectSound: DirectSoundCreate8 cannot create DirectSound Object!\n");
        return false;
    }
    return true;
}

std::unique_ptr<platform::SoundBuffer> CreateBlockBuffer(platform::SoundDevice* device,
                                                         const platform::SoundFormat& format, uint32_t blockSize,
                                                         uint32_t blockCount, platform::Event* notify)
{
    if (!device) {
        TraceBufferCreation(SoundResult::Uninitialized);
        return nullptr;
    }
    platform::SoundBufferDesc desc;
    desc.format = format;
    // The product is taken in 64 bits because it could wrap in 32: 65,537 blocks of 65,536 bytes
    // would come out as just 65,536 bytes.
    const uint64_t bytes = uint64_t{blockSize} * blockCount;
    desc.bytes = bytes > UINT32_MAX ? 0 : static_cast<uint32_t>(bytes);  // 0 is refused as invalid

    std::unique_ptr<platform::SoundBuffer> buffer;
    const SoundResult created = device->CreateBuffer(desc, &buffer);
    TraceBufferCreation(created);
    if (created != SoundResult::Ok || !buffer)
        return nullptr;

    std::vector<uint32_t> positions;
    // With blocks of 4000 bytes and a count of 3, the positions are 2000, 6000 and 10000.
    for (uint32_t i = 0; i < blockCount; ++i)
        positions.push_back(i * blockSize + blockSize / 2);
    // Returning null here also releases the buffer just created, so a caller never gets one that
    // would play without waking it.
    if (buffer->SetNotificationPositions(positions, notify) != SoundResult::Ok) {
        platform::Trace("DirectSound: SetNotificationPositions() failed\n");
        return nullptr;
    }
    return buffer;
}

void TraceBufferCreation(SoundResult result)
{
    switch (result) {
    case SoundResult::Ok: return platform::Trace("DirectSound: create buffer ok\n");
    case SoundResult::Unsupported:
        return platform::Trace("DirectSound: the function called is not supported at this time\n");
    case SoundResult::NoAggregation: return platform::Trace("DirectSound: the object does not support aggregation\n");
    case SoundResult::OutOfMemory:
        return platform::Trace(
            "DirectSound: the DirectSound subsystem could not allocate sufficient memory to "
            "complete the caller's request\n");
    case SoundResult::InvalidParam:
        return platform::Trace("DirectSound: an invalid parameter was passed to the returning function\n");
    case SoundResult::Allocated:
        return platform::Trace(
            "DirectSound: resources, such as a priority level, were already in use by another caller\n");
    case SoundResult::ControlUnavail:
        return platform::Trace(
            "DirectSound: the buffer control (volume, pan, and so on) requested by the caller is not available\n");
    case SoundResult::InvalidCall:
        return platform::Trace("DirectSound: this function is not valid for the current state of this object\n");
    case SoundResult::BadFormat: return platform::Trace("DirectSound: wave format is not supported\n");
    case SoundResult::Uninitialized:
        return platform::Trace(
            "DirectSound: the IDirectSound8::Initialize() method has not been called or has not "
            "been called successfully before other methods were called\n");
    case SoundResult::BufferTooSmall:
        return platform::Trace("DirectSound: buffer size is not great enough to enable effects processing\n");
    case SoundResult::Ds8Required:
        return platform::Trace(
            "DirectSound: a DirectSound object of class CLSID_DirectSound8 or later is required "
            "for the requested functionality\n");
    // Results without a text of their own are logged by number, so they can still be told apart.
    default: return platform::Trace("DirectSound: create buffer failed with 0x%08x\n", static_cast<unsigned>(result));
    }
}
