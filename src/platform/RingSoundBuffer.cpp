/*
 * Holds the bytes of a circular sound buffer and the arithmetic that wraps at its end. A writer
 * gets one or two spans from Lock, fills them in place and returns them to Unlock. Derived buffers
 * move their cursor with Advance and pass the stretch covered to NotifyPassed.
 */
#include "platform/RingSoundBuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/Event.h"

namespace platform {

RingSoundBuffer::RingSoundBuffer(const SoundBufferDesc& desc) : m_format(desc.format), m_data(desc.bytes, 0) {}

SoundResult RingSoundBuffer::Lock(uint32_t offset, uint32_t bytes, SoundLock* out)
{
    *out = SoundLock{};
    if (bytes == 0 || offset >= Size() || bytes > Size())
        return SoundResult::InvalidParam;
    out->part1 = m_data.data() + offset;
    // In a 1000-byte buffer, 300 bytes at 900 split into 100 here and 200 from the start.
    out->bytes1 = std::min(bytes, Size() - offset);
    if (out->bytes1 < bytes) {
        out->part2 = m_data.data();
        out->bytes2 = bytes - out->bytes1;
    }
    return SoundResult::Ok;
}

SoundResult RingSoundBuffer::Unlock(const SoundLock& lock)
{
    if (!Owns(lock.part1, lock.bytes1) || !Owns(lock.part2, lock.bytes2))
        return SoundResult::InvalidParam;
    return SoundResult::Ok;
}

SoundResult RingSoundBuffer::SetNotificationPositions(const std::vector<uint32_t>& offsets, Event* event)
{
    if (std::any_of(offsets.begin(), offsets.end(), [this](uint32_t o) { return o >= Size(); }))
        return SoundResult::InvalidParam;
    std::lock_guard lock(m_mutex);
    m_notify = offsets;
    m_event = event;
    return SoundResult::Ok;
}

void RingSoundBuffer::NotifyPassed(uint32_t from, uint32_t to)
{
    if (!m_event || from == to)
        return;
    // The span includes from but not to, so adjoining spans signal an offset once. Going from 900
    // to 100 wraps, passing offsets from 900 up and those below 100.
    auto passed = [from, to](uint32_t pos) { return from < to ? pos >= from && pos < to : pos >= from || pos < to; };
    if (std::any_of(m_notify.begin(), m_notify.end(), passed))
        m_event->Set();
}

void RingSoundBuffer::CopyOut(uint32_t offset, uint8_t* dst, uint32_t bytes) const
{
    while (bytes > 0 && !m_data.empty()) {
        const uint32_t n = std::min(bytes, Size() - offset);
        std::memcpy(dst, m_data.data() + offset, n);
        dst += n;
        bytes -= n;
        offset = 0;
    }
}

uint32_t RingSoundBuffer::Advance(uint32_t offset, uint64_t bytes) const
{
    if (m_data.empty())
        return 0;
    const uint32_t align = std::max<uint32_t>(1, m_format.BlockAlign());
    // With 1000 bytes and 4-byte frames, 203 bytes on from 900 wrap to 103, rounded down to 100.
    const uint64_t pos = (offset + bytes) % Size();
    return static_cast<uint32_t>(pos - pos % align);
}

bool RingSoundBuffer::Owns(const uint8_t* p, uint32_t bytes) const
{
    // A lock that did not wrap has no second part, which Unlock must accept.
    if (!p)
        return bytes == 0;
    const uint8_t* begin = m_data.data();
    return p >= begin && p <= begin + m_data.size() && bytes <= static_cast<size_t>(begin + m_data.size() - p);
}

}  // namespace platform
