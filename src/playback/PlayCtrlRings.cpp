// The descriptor rings between the reader and the main thread, and the data
// rings their payloads live in.
#include "playback/PlayCtrl.h"

#include "platform/Clock.h"

#include <cstdint>

namespace {

// An RAII holder for the player's event locks.
class Held {
public:
    explicit Held(EventMutex& lock) : m_lock(lock) { m_lock.Lock(); }
    ~Held() { m_lock.Unlock(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    EventMutex& m_lock;
};

}  // namespace

int PlayCtrl::PutVideoDescriptor(const MediaFrame& descriptor, int32_t* dropped)
{
    Held held(m_videoLock);
    if (dropped)
        *dropped = 0;
    if (m_videoCount >= 300u * speed::Unit(m_speed))
        return 1;
    if (dropped)
        *dropped = m_framesDropped;
    m_framesDropped = 0;
    m_videoRing[m_videoWrite] = descriptor;
    m_videoWrite = (m_videoWrite + 1) % kVideoRingEntries;
    ++m_videoCount;
    return 0;
}

int PlayCtrl::PutAudioDescriptor(const MediaPacket& descriptor)
{
    Held held(m_audioLock);
    if (m_audioCount >= 10u * speed::Unit(m_speed))
        return 1;
    m_audioRing[m_audioWrite] = descriptor;
    m_audioWrite = (m_audioWrite + 1) % kAudioRingEntries;
    ++m_audioCount;
    return 0;
}

MediaFrame* PlayCtrl::GetVideoDescriptor(MediaFrame* out, int32_t n)
{
    Held held(m_videoLock);
    if (TakeVideoEntries(out, n, INT64_MAX, 1.0) < 0)
        return nullptr;
    m_framesDropped += n;
    return out;
}

MediaFrame* PlayCtrl::GetDueVideoDescriptor(MediaFrame* out, int32_t n, int64_t clock, double factor)
{
    Held held(m_videoLock);
    const int32_t skipped = TakeVideoEntries(out, n, clock, factor);
    if (skipped < 0)
        return nullptr;
    m_framesDropped += skipped;
    return out;
}

// Under the video lock: the next entry into `out`, then up to n more in its
// place while the one after is due by `clock` (media time times `factor`);
// never past the first frame of a file. The entries skipped, or -1 when the
// ring is empty.
int32_t PlayCtrl::TakeVideoEntries(MediaFrame* out, int32_t n, int64_t clock, double factor)
{
    if (m_videoCount == 0)
        return -1;
    int32_t skipped = -1;
    do {
        *out = m_videoRing[m_videoRead];
        m_videoRead = (m_videoRead + 1) % kVideoRingEntries;
        --m_videoCount;
        m_videoReadPtr = out->data + out->dataSize;
        ++skipped;
        if (out->frameIndex == 0)
            break;  // never skip into the next file
    } while (skipped < n && m_videoCount != 0 && Due(m_videoRing[m_videoRead], clock, factor));
    return skipped;
}

bool PlayCtrl::Due(const MediaFrame& frame, int64_t clock, double factor)
{
    return clock == INT64_MAX || static_cast<int64_t>(static_cast<double>(frame.timeNs) * factor) <= clock;
}

MediaPacket* PlayCtrl::GetAudioDescriptor(MediaPacket* out)
{
    Held held(m_audioLock);
    if (m_audioCount == 0)
        return nullptr;
    *out = m_audioRing[m_audioRead];
    m_audioRead = (m_audioRead + 1) % kAudioRingEntries;
    --m_audioCount;
    m_audioReadPtr = out->payload + out->payloadSize;
    return out;
}

void PlayCtrl::ResetRings()
{
    Held video(m_videoLock);
    Held audio(m_audioLock);
    m_audioCount = m_videoCount = 0;
    m_audioRead = m_audioWrite = m_videoRead = m_videoWrite = 0;
    m_framesDropped = 0;
    m_videoWritePtr = m_videoData.get();
    m_audioWritePtr = m_audioData.get();
    m_videoReadPtr = m_videoData.get();
    m_audioReadPtr = m_audioData.get();
}

uint32_t PlayCtrl::VideoCount()
{
    Held held(m_videoLock);
    return m_videoCount;
}

uint32_t PlayCtrl::AudioCount()
{
    Held held(m_audioLock);
    return m_audioCount;
}

void PlayCtrl::AdvanceWrite(uint8_t*& write, uint32_t size, uint8_t* start, int64_t ringBytes, int64_t margin,
                            const std::atomic<uint8_t*>& read)
{
    write += size;
    if (write + margin < start + ringBytes)
        return;
    // Going back to the start must not overrun payloads the main thread has yet
    // to take there. Yield while waiting: a pure spin would starve a clock that
    // only moves when every player thread sleeps.
    while (read.load() < start + margin && !ReaderStopped())
        platform::Sleep(0);
    write = start;
}
