#pragma once
// The memory side of a looping sound buffer, shared by the real and the null
// output: the PCM ring with its lock rules and the notification positions. The
// subclass says how the output consumes it.
#include <mutex>
#include <vector>

#include "platform/SoundDevice.h"

namespace platform {

class RingSoundBuffer : public SoundBuffer {
public:
    RingSoundBuffer(const SoundBufferDesc& desc);

    uint32_t Size() const override { return static_cast<uint32_t>(m_data.size()); }
    SoundResult Lock(uint32_t offset, uint32_t bytes, SoundLock* out) override;
    SoundResult Unlock(const SoundLock& lock) override;
    SoundResult Restore() override { return SoundResult::Ok; }
    SoundResult SetNotificationPositions(const std::vector<uint32_t>& offsets, Event* event) override;

    const SoundFormat& Format() const { return m_format; }

protected:
    // Sets the notification event when a position lies in the stretch played
    // from `from` up to `to`, going round the end when `to` < `from`. Caller holds m_mutex.
    void NotifyPassed(uint32_t from, uint32_t to);
    // Copies `bytes` from the ring at `offset` (wrapping) into `dst`. Caller holds m_mutex.
    void CopyOut(uint32_t offset, uint8_t* dst, uint32_t bytes) const;
    // `offset` moved forward by `bytes` round the ring, on a whole sample frame.
    uint32_t Advance(uint32_t offset, uint64_t bytes) const;

    std::mutex m_mutex;

private:
    bool Owns(const uint8_t* p, uint32_t bytes) const;

    SoundFormat m_format;
    std::vector<uint8_t> m_data;
    std::vector<uint32_t> m_notify;
    Event* m_event = nullptr;
};

}  // namespace platform
