#pragma once
// The process-wide sound output. Each audio record becomes exactly one block of
// a looping buffer (one second of PCM), written behind the previous block; the
// buffer starts playing with the first block, and when writer and play cursor
// drift more than half the buffer apart the ring restarts from offset 0. The
// sound queued ahead of the play cursor is reported in milliseconds for pacing.
//
// One mutex guards the whole state: the player's threads (Process, Stop,
// SetFormat) and the interface thread (SetVolume) may call at the same time.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/Event.h"
#include "platform/SoundDevice.h"
#include "playback/_frame_t.h"

// Wave format tags of the incoming sound.
inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint16_t kWaveFormatMsAdpcm = 2;
inline constexpr uint16_t kWaveFormatImaAdpcm = 17;

class CAudioOut {
public:
    CAudioOut() = default;
    ~CAudioOut();
    CAudioOut(const CAudioOut&) = delete;
    CAudioOut& operator=(const CAudioOut&) = delete;

    // Opens the device, the notification event and the buffer, each unless
    // there already; answers whether a buffer exists. `window` is the owner
    // window of the output; sound goes to the default output whatever it is.
    bool Open(void* window);
    // Writes one audio record as the next block (silence when it does not decode
    // to exactly one block, a skipped block when it is no IMA-ADPCM record) and
    // starts the buffer on the first block. `outMs` (optional) gets the
    // milliseconds queued ahead of the play cursor. 0 written or skipped, -1 failure.
    int Process(const _frame_t* record, int32_t* outMs = nullptr);
    // Silences and stops the buffer; the next record starts it again from offset 0.
    void Stop();
    // Sets the volume (hundredths of a decibel) of the buffer; nothing is kept
    // without one. Answers true.
    bool SetVolume(int32_t centiDb);
    // Takes the format of a recording's sound and remakes the buffer for it
    // (one block = one second of mono sound). True when nothing changed or the
    // new buffer exists; false, with no buffer, for a format no output plays.
    bool SetFormat(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits);
    // Stops and releases the buffer.
    void ReleaseBuffer();

    // Observers, for diagnosis and tests.
    uint32_t WriteOffset();
    uint32_t WrapOffset();
    bool Playing();
    uint32_t BlockSize();
    uint32_t BlockCount() const { return m_block_count; }
    bool HasBuffer();
    platform::Event* NotifyEvent() { return m_notify_event.get(); }

private:
    // All below run with m_mutex held.
    bool CreateBuffer();
    void ReleaseBufferLocked();
    void StopLocked();
    // Stops the buffer and starts the ring afresh at offset 0.
    void Restart();
    // Step 2 of a record: checks the ring against the play cursor; -1 on failure.
    int CheckRing(int32_t* outMs);
    // Locks one block at the write offset; null (traced) when that fails.
    uint8_t* LockBlock(platform::SoundLock* lock);
    // Fills `block` from the record; true when the record made exactly one block.
    bool FillBlock(const _frame_t& record, uint8_t* block);
    void AdvanceWriteOffset();
    int StartPlaying();
    uint32_t BufferBytes() const { return m_block_size * m_block_count; }

    std::mutex m_mutex;
    uint32_t m_write_off = 0;
    uint32_t m_wrap_off = 0;
    uint8_t m_playing = 0;
    int32_t m_volume = 0;
    uint16_t m_format_tag = kWaveFormatImaAdpcm;
    uint16_t m_channels = 1;
    uint32_t m_rate = 8080;
    uint16_t m_bits = 16;
    std::unique_ptr<platform::Event> m_notify_event;
    std::unique_ptr<platform::SoundBuffer> m_buffer;
    std::unique_ptr<platform::SoundDevice> m_device;
    uint32_t m_block_size = 16160;
    const uint32_t m_block_count = 60;
};

// The one sound output of the process; it outlives every player.
extern CAudioOut g_AudioOut;
