/*
 * Turns audio records into blocks of a looping sound buffer. Process first lets CheckRing compare
 * the write offset with the play cursor, then locks a block, fills it, unlocks it and moves the
 * offset on; the first block also starts playback. Both offsets are multiples of the block size
 * and go back to 0 whenever playback stops or the ring restarts. The public methods that touch
 * this state take the mutex, and the private helpers rely on it being held.
 */
#include "playback/CAudioOut.h"

#include <cstring>

#include "media/ImaAdpcmConvert.h"
#include "platform/Trace.h"
#include "playback/SoundOutputSetup.h"

using platform::SoundResult;

CAudioOut g_AudioOut;

namespace {

// Milliseconds of sound in `bytes` when one block holds one second.
int32_t BytesToMs(uint64_t bytes, uint32_t blockSize)
{
    // The product is taken in 64 bits so that large byte counts do not overflow. With 16,160-byte
    // blocks, 40,400 bytes give 2,500 ms.
    return blockSize == 0 ? 0 : static_cast<int32_t>(bytes * 1000 / blockSize);
}

}  // namespace

CAudioOut::~CAudioOut()
{
    std::lock_guard lock(m_mutex);
    // The buffer was made from the device and the event, so it goes first.
    ReleaseBufferLocked();
    m_notify_event.reset();
    m_device.reset();
}

bool CAudioOut::Open(void* /*window*/)
{
    std::lock_guard lock(m_mutex);
    if (!OpenSoundDevice(&m_device)) {
        platform::Trace("CAudioCtx: can't create DirectSound Object...\n");
        return false;
    }
    if (!m_notify_event)
        m_notify_event = std::make_unique<platform::Event>(true, false);
    if (!m_buffer)
        CreateBuffer();
    return m_buffer != nullptr;
}

int CAudioOut::Process(const _frame_t* record, int32_t* outMs)
{
    std::lock_guard lock(m_mutex);
    int32_t ignored = 0;
    int32_t& out = outMs ? *outMs : ignored;
    out = 0;
    if (!m_buffer) {
        platform::Trace("CAudioCtx::Process ddsound init failed cuz no device or something \n");
        return -1;
    }
    // This must come before the lock, because it may move the write offset back to 0. A restart
    // there still answers 0, so the current record becomes the first block of the new run.
    if (CheckRing(&out) < 0)
        return -1;
    if (!record || record->fsize < 1 || record->ftype != ft_imaadpcm) {
        platform::Trace("CAudioCtx::Process audio data ????? afrm.fsize %d < 1 || afrm.ftype %d != ft_imaadpcm  \n",
                        record ? int(record->fsize) : 0, record ? int(record->ftype) : 0);
        // The skipped block keeps whatever bytes the ring already held. If nothing is playing, the
        // next CheckRing takes the offset back to 0.
        AdvanceWriteOffset();
        return 0;
    }

    platform::SoundLock locked;
    uint8_t* block = LockBlock(&locked);
    if (!block)
        return -1;
    if (!FillBlock(*record, block)) {
        // A failed conversion may have written part of the block, so all of it is cleared.
        std::memset(block, 0, m_block_size);
        platform::Trace("CAudioCtx::Process used!=DSB8_NOTIFY_SIZE \n");
    }
    m_buffer->Unlock(locked);
    AdvanceWriteOffset();
    // Playback starts only once the block is filled and unlocked, so the cursor finds sound at
    // offset 0.
    return m_playing ? 0 : StartPlaying();
}

int CAudioOut::CheckRing(int32_t* outMs)
{
    if (!m_playing) {
        m_write_off = 0;
        m_wrap_off = 0;
        if (m_buffer->SetCurrentPosition(0) != SoundResult::Ok) {
            platform::Trace("CAudioCtx::Process SetCurrentPosition failed \n");
            return -1;
        }
        return 0;
    }
    uint32_t cursor = 0;
    if (m_buffer->GetCurrentPosition(&cursor) != SoundResult::Ok) {
        // Without a cursor the distance is unknown, so this record is dropped and the next one
        // starts the ring again.
        Restart();
        platform::Trace("CAudioCtx::Process GetCurrentPosition failed \n");
        return -1;
    }
    const uint32_t half = BufferBytes() / 2;
    // A cursor ahead of the writer is normal only after a wrap; otherwise playback has overrun the
    // written sound. With 60 blocks of 16,160 bytes, wrap offset 969,600, cursor 953,440 and write
    // offset 16,160 leave 16,160 + 16,160 bytes queued, which is 2,000 ms.
    if (cursor > m_write_off) {
        // The writer has wrapped and the cursor is still in the stretch before the wrap.
        if (m_wrap_off == 0 || cursor <= half || cursor > m_wrap_off) {
            platform::Trace(
                "CAudioCtx::Process Stop playing, &&&&&&&&&&&&&&&&&&&& play pos %d > current pos %d ,  "
                "diff %d\n",
                int(cursor), int(m_write_off), int(cursor - m_write_off));
            Restart();
        } else {
            *outMs = BytesToMs(uint64_t{m_wrap_off} - cursor + m_write_off, m_block_size);
        }
        return 0;
    }
    const uint32_t ahead = m_write_off - cursor;
    // Half of the default buffer is 484,800 bytes, or 30 blocks. Exactly half is still accepted,
    // and equal offsets mean 0 ms queued.
    if (ahead > half) {
        platform::Trace(
            "CAudioCtx::Process Stop playing, &&&&&&&&&&&&&&&&&&&& current pos %d > play pos %d too "
            "much , diff %d\n",
            int(m_write_off), int(cursor), int(ahead));
        Restart();
    } else {
        // The cursor is no longer behind a wrap. A stale wrap offset would make a later overrun in
        // the upper half look like a normal wrap.
        m_wrap_off = 0;
        *outMs = BytesToMs(ahead, m_block_size);
    }
    return 0;
}

void CAudioOut::Restart()
{
    m_playing = 0;
    m_buffer->Stop();
    m_write_off = 0;
    m_wrap_off = 0;
    m_buffer->SetCurrentPosition(0);
}

uint8_t* CAudioOut::LockBlock(platform::SoundLock* locked)
{
    SoundResult result = SoundResult::InvalidParam;
    if (uint64_t{m_write_off} + m_block_size <= BufferBytes())
        result = m_buffer->Lock(m_write_off, m_block_size, locked);
    // A lost buffer is restored and the lock tried once more; a second failure drops the record.
    if (result == SoundResult::BufferLost) {
        platform::Trace("CAudioCtx::Process1 DSERR_BUFFERLOST \n");
        m_buffer->Restore();
        result = m_buffer->Lock(m_write_off, m_block_size, locked);
    }
    if (result != SoundResult::Ok) {
        m_buffer->Unlock(*locked);
        platform::Trace("CAudioCtx::Process2 DSERR_BUFFERLOST \n");
        return nullptr;
    }
    // FillBlock writes through a single pointer, so a region split in two or shorter than a block
    // cannot be used.
    if (locked->part2 || locked->bytes1 < m_block_size) {
        m_buffer->Unlock(*locked);
        platform::Trace("CAudioCtx::Process m_pDSBuf8->Unlock continue\n");
        return nullptr;
    }
    return locked->part1;
}

bool CAudioOut::FillBlock(const _frame_t& record, uint8_t* block)
{
    const uint8_t* data = record.fdata;
    if (!data)
        return false;
    // Size alone decides here: a payload of exactly one block is copied whatever the format tag
    // says.
    if (static_cast<uint32_t>(record.fsize) == m_block_size) {
        std::memcpy(block, data, m_block_size);  // PCM already
        return true;
    }
    // Only IMA-ADPCM is decoded: any other tag leaves the block to silence.
    if (m_format_tag != kWaveFormatImaAdpcm)
        return false;
    const int produced = ImaAdpcmConvert(data, block, m_block_size, kImaAdpcmToPcm, record.fsize, kImaAdpcmBlockAlign,
                                         m_bits == 16 ? 1 : 0, 0, 0, static_cast<int32_t>(m_rate));
    // The sign is tested before the cast, which would turn a negative result into a large unsigned
    // number.
    return produced >= 0 && static_cast<uint32_t>(produced) == m_block_size;
}

void CAudioOut::AdvanceWriteOffset()
{
    m_write_off += m_block_size;
    // Wraps as soon as another whole block would not fit, so a block never straddles the end. By
    // default, 953,440 still has room for one block, while 969,600 becomes the wrap offset and
    // writing goes on at 0.
    if (uint64_t{m_write_off} + m_block_size > BufferBytes()) {
        m_wrap_off = m_write_off;
        m_write_off = 0;
    }
}

int CAudioOut::StartPlaying()
{
    m_buffer->SetCurrentPosition(0);
    // StopLocked leaves the buffer at minimum volume and a new buffer has not been given ours, so
    // the kept volume is applied at each start.
    m_buffer->SetVolume(m_volume);
    if (m_buffer->Play() == SoundResult::Ok) {
        m_playing = 1;
        platform::Trace("CAudioCtx::Process Audio start to play ~~~~~~~~~~~~ \n");
        return 0;
    }
    m_write_off = 0;
    m_wrap_off = 0;
    platform::Trace("CAudioCtx::Process Start to play failed XXX \n");
    return -1;
}

void CAudioOut::Stop()
{
    std::lock_guard lock(m_mutex);
    StopLocked();
}

void CAudioOut::StopLocked()
{
    m_playing = 0;
    m_write_off = 0;
    m_wrap_off = 0;
    if (m_buffer) {
        // Only the buffer is silenced; m_volume keeps its value for the next start.
        m_buffer->SetVolume(platform::kSoundVolumeMin);
        m_buffer->Stop();
        m_buffer->SetCurrentPosition(0);
    }
}

bool CAudioOut::SetVolume(int32_t centiDb)
{
    std::lock_guard lock(m_mutex);
    if (m_buffer) {
        m_volume = centiDb;
        m_buffer->SetVolume(centiDb);
    }
    return true;
}

bool CAudioOut::SetFormat(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    std::lock_guard lock(m_mutex);
    if (channels == m_channels && formatTag == m_format_tag && rate == m_rate) {
        // Same format: keep the buffer; remake one that an earlier failure left out.
        return m_buffer || !m_device || CreateBuffer();
    }
    // The offsets count in blocks of the old size, so they are reset before the size changes.
    StopLocked();
    m_format_tag = formatTag;
    m_channels = channels;
    m_rate = rate;
    // Four-bit IMA-ADPCM is decoded to 16-bit samples, and the block is sized for the decoded
    // sound: 16 × 8,080 / 8 = 16,160 bytes.
    m_bits = (formatTag == kWaveFormatImaAdpcm && bits == 4) ? 16 : bits;
    const uint64_t blockSize = uint64_t{m_bits} * rate / 8;
    // Keeps the size of the whole buffer within 32 bits: with 60 blocks, a block above 71,582,788
    // bytes becomes 0.
    m_block_size = blockSize > UINT32_MAX / m_block_count ? 0 : static_cast<uint32_t>(blockSize);
    ReleaseBufferLocked();
    return CreateBuffer();
}

void CAudioOut::ReleaseBuffer()
{
    std::lock_guard lock(m_mutex);
    ReleaseBufferLocked();
}

// Separate from ReleaseBuffer because the mutex is not recursive and callers such as SetFormat
// already hold it.
void CAudioOut::ReleaseBufferLocked()
{
    if (!m_buffer)
        return;
    StopLocked();
    m_buffer.reset();
}

bool CAudioOut::CreateBuffer()
{
    const platform::SoundFormat format{m_channels, m_rate, m_bits};
    m_buffer = CreateBlockBuffer(m_device.get(), format, m_block_size, m_block_count, m_notify_event.get());
    return m_buffer != nullptr;
}

uint32_t CAudioOut::WriteOffset()
{
    std::lock_guard lock(m_mutex);
    return m_write_off;
}

uint32_t CAudioOut::WrapOffset()
{
    std::lock_guard lock(m_mutex);
    return m_wrap_off;
}

bool CAudioOut::Playing()
{
    std::lock_guard lock(m_mutex);
    return m_playing != 0;
}

uint32_t CAudioOut::BlockSize()
{
    std::lock_guard lock(m_mutex);
    return m_block_size;
}

bool CAudioOut::HasBuffer()
{
    std::lock_guard lock(m_mutex);
    return m_buffer != nullptr;
}
