/*
 * Plays silently by working out the play cursor from elapsed time. Play stamps a start tick, Stop
 * folds the time played into the start position, and a position query derives the cursor from
 * both, then signals the notification offsets passed since the last answer. No thread runs here,
 * so notifications depend on the writer asking for the position.
 */
#include "platform/NullSoundDevice.h"

#include "platform/Clock.h"
#include "platform/RingSoundBuffer.h"

namespace platform {

namespace {

class NullSoundBuffer final : public RingSoundBuffer {
public:
    using RingSoundBuffer::RingSoundBuffer;

    SoundResult Play() override
    {
        std::lock_guard lock(m_mutex);
        // A repeated Play must not restamp the tick, or the cursor would fall back to m_position.
        if (!m_playing) {
            m_playing = true;
            m_startTick = GetTickCount();
            m_reported = m_position;
        }
        return SoundResult::Ok;
    }

    SoundResult Stop() override
    {
        std::lock_guard lock(m_mutex);
        // Taken before m_playing is cleared, since CursorNow then answers the old m_position.
        m_position = CursorNow();
        m_playing = false;
        return SoundResult::Ok;
    }

    SoundResult GetCurrentPosition(uint32_t* playCursor) override
    {
        std::lock_guard lock(m_mutex);
        *playCursor = CursorNow();
        NotifyPassed(m_reported, *playCursor);
        m_reported = *playCursor;
        return SoundResult::Ok;
    }

    SoundResult SetCurrentPosition(uint32_t offset) override
    {
        if (offset >= Size())
            return SoundResult::InvalidParam;
        std::lock_guard lock(m_mutex);
        // Advancing by 0 rounds down to a whole frame: with 4-byte frames, 1003 becomes 1000.
        m_position = Advance(offset, 0);
        m_startTick = GetTickCount();
        m_reported = m_position;
        return SoundResult::Ok;
    }

    SoundResult SetVolume(int32_t centiDb) override
    {
        if (centiDb < kSoundVolumeMin || centiDb > kSoundVolumeMax)
            return SoundResult::InvalidParam;
        return SoundResult::Ok;
    }

private:
    // Where the cursor is now: the start position plus what the elapsed
    // milliseconds consume at the format's rate. Caller holds m_mutex.
    uint32_t CursorNow() const
    {
        if (!m_playing)
            return m_position;
        const uint32_t elapsedMs = GetTickCount() - m_startTick;  // wraps correctly at 2^32
        // At 176400 bytes per second, 10 ms give 1764 bytes; a 32-bit product would overflow after
        // about 24 seconds.
        return Advance(m_position, uint64_t{elapsedMs} * Format().BytesPerSecond() / 1000);
    }

    bool m_playing = false;
    uint32_t m_startTick = 0;
    uint32_t m_position = 0;  // cursor at m_startTick
    uint32_t m_reported = 0;  // cursor last answered, for the notifications
};

}  // namespace

SoundResult CheckSoundBufferDesc(const SoundBufferDesc& desc)
{
    const SoundFormat& f = desc.format;
    if (f.channels < 1 || f.channels > 8 || (f.bits != 8 && f.bits != 16) || f.rate < 1 || f.rate > 192000)
        return SoundResult::BadFormat;
    // The format is checked first, so that BlockAlign cannot be a zero divisor.
    if (desc.bytes == 0 || desc.bytes > kSoundBufferMaxBytes || desc.bytes % f.BlockAlign() != 0)
        return SoundResult::InvalidParam;
    return SoundResult::Ok;
}

SoundResult NullSoundDevice::CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>* out)
{
    out->reset();
    const SoundResult check = CheckSoundBufferDesc(desc);
    if (check == SoundResult::Ok)
        *out = std::make_unique<NullSoundBuffer>(desc);
    return check;
}

}  // namespace platform
