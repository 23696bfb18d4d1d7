/*
 * Puts scripted failures in front of a working ring buffer. Every buffer holds a reference to the
 * test's script, so a change to the script also reaches buffers made earlier, and the script must
 * outlive them. Play, Stop, volume and cursor calls only record their values in public fields for
 * the test to read; nothing moves the cursor by itself.
 */
#include "FakeSoundDevice.h"

#include <cstring>

#include "platform/NullSoundDevice.h"

using platform::SoundResult;

SoundResult FakeSoundBuffer::Lock(uint32_t offset, uint32_t bytes, platform::SoundLock* out)
{
    *out = platform::SoundLock{};
    // Counts down before failLock is looked at: with 2 here, the third Lock is the first that can
    // succeed.
    if (m_script.lostLocks > 0) {
        --m_script.lostLocks;
        return SoundResult::BufferLost;
    }
    if (m_script.failLock)
        return SoundResult::InvalidCall;
    const SoundResult result = RingSoundBuffer::Lock(offset, bytes, out);
    // Moves the last two bytes to the start of the ring, as if the range wrapped: 100 bytes become
    // 98 and 2.
    if (result == SoundResult::Ok && m_script.splitLock && out->bytes1 > 2) {
        out->part2 = out->part1 - offset;
        out->bytes2 = 2;
        out->bytes1 -= 2;
    }
    return result;
}

SoundResult FakeSoundBuffer::Restore()
{
    ++restores;
    return SoundResult::Ok;
}

SoundResult FakeSoundBuffer::Play()
{
    if (m_script.failPlay)
        return SoundResult::InvalidCall;
    playing = true;
    ++plays;
    // Kept apart from volume, so a test can tell whether the level was set before playing began.
    volumeAtPlay = volume;
    return SoundResult::Ok;
}

SoundResult FakeSoundBuffer::Stop()
{
    playing = false;
    return SoundResult::Ok;
}

SoundResult FakeSoundBuffer::GetCurrentPosition(uint32_t* playCursor)
{
    *playCursor = cursor;
    return m_script.failCursor ? SoundResult::InvalidCall : SoundResult::Ok;
}

SoundResult FakeSoundBuffer::SetCurrentPosition(uint32_t offset)
{
    if (m_script.failSetPosition)
        return SoundResult::InvalidCall;
    cursor = offset;
    return SoundResult::Ok;
}

SoundResult FakeSoundBuffer::SetVolume(int32_t centiDb)
{
    volume = centiDb;
    return SoundResult::Ok;
}

SoundResult FakeSoundBuffer::SetNotificationPositions(const std::vector<uint32_t>& offsets, platform::Event* event)
{
    if (m_script.failNotify)
        return SoundResult::Failed;
    notifyOffsets = offsets;
    return RingSoundBuffer::SetNotificationPositions(offsets, event);
}

std::vector<uint8_t> FakeSoundBuffer::Bytes(uint32_t offset, uint32_t bytes)
{
    std::vector<uint8_t> out(bytes);
    std::lock_guard lock(m_mutex);
    CopyOut(offset, out.data(), bytes);
    return out;
}

void FakeSoundBuffer::Fill(uint8_t value)
{
    // Calls the base class's Lock, so scripted failures neither stop the fill nor get used up by
    // it.
    platform::SoundLock all;
    RingSoundBuffer::Lock(0, Size(), &all);
    std::memset(all.part1, value, all.bytes1);
}

SoundResult FakeSoundDevice::CreateBuffer(const platform::SoundBufferDesc& desc,
                                          std::unique_ptr<platform::SoundBuffer>* out)
{
    out->reset();
    if (m_script.create != SoundResult::Ok)
        return m_script.create;
    if (const SoundResult check = platform::CheckSoundBufferDesc(desc); check != SoundResult::Ok)
        return check;
    auto buffer = std::make_unique<FakeSoundBuffer>(desc, m_script);
    // Valid only while the caller keeps the buffer.
    last = buffer.get();
    ++created;
    *out = std::move(buffer);
    return SoundResult::Ok;
}
