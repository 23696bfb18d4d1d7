// The reader thread: moves compressed frames and packets from the reader
// decoder into the rings, skips frames when playback cannot keep up, and at the
// end of a list file goes on with the next one.
#include <algorithm>
#include <iterator>
#include <numeric>

#include "platform/Clock.h"
#include "platform/Trace.h"
#include "playback/PlayCtrl.h"
#include "storage/TickCountNs.h"

namespace {

int64_t Now() { return static_cast<int64_t>(TickCountNs()); }

// A write into a data ring waits while the main thread's read pointer lies just ahead of it.
bool RingBlocked(const uint8_t* read, const uint8_t* write, int64_t margin)
{
    return read > write && read - write <= margin;
}

}  // namespace

int PlayCtrl::ReaderRun()
{
    m_reader = ReaderState{};
    m_reader.fileTag = m_listIndex;
    m_reader.speed = m_speed;
    ResetRings();
    if (m_playMode == kPlayList)
        RequestPrefetch(false);
    MediaDecoderInstance* decoder = m_readerDecoder.load();
    while (decoder)
        decoder = ReaderFiles(decoder);
    FinishReader();
    return 0;
}

// Reads one file to its end; answers the next file's decoder, or null when the reader is done.
MediaDecoderInstance* PlayCtrl::ReaderFiles(MediaDecoderInstance* decoder)
{
    BeginReaderFile(decoder);
    ReaderLoop(decoder);
    m_reader.hasVideo = m_reader.hasAudio = false;
    if (!AwaitSwitch() || ReaderStopped() || !m_reader.eof || m_playMode != kPlayList)
        return nullptr;
    return NextReaderFile();
}

void PlayCtrl::BeginReaderFile(MediaDecoderInstance* decoder)
{
    ReaderState& r = m_reader;
    r.eof = false;
    r.readSkip = 0;
    r.handedBack = 0;
    const uint32_t fps = decoder->GetFps();
    const MediaVideoFormat* format = decoder->GetVideoFormat();
    const int32_t width = format ? format->width : 0;
    const int32_t height = format ? format->height : 0;
    if (fps != r.fps || width != r.width || height != r.height) {
        r.fps = fps;
        r.width = width;
        r.height = height;
        r.scaledFps = static_cast<uint32_t>(fps / speed::Factor(r.speed));
        r.stride = 0;
        std::fill(std::begin(r.samples), std::end(r.samples), static_cast<int32_t>(fps));
    }
    r.skipPerRead = r.dropPeriod = r.dropCounter = 0;
    r.windowStart = Now();
    r.windowIndex = 0;
    r.startIndex = r.lastIndex = 0;
    r.heldBack = false;
}

void PlayCtrl::ReaderLoop(MediaDecoderInstance* decoder)
{
    ReaderState& r = m_reader;
    do {
        if (m_speed != r.speed) {
            r.speed = m_speed;
            r.scaledFps = static_cast<uint32_t>(r.fps / speed::Factor(std::max(r.speed, speed::kNormal)));
            r.windowStart = Now();
            r.firstWindow = true;
            r.heldBack = false;
            r.stride = 0;
        }
        ReadAudio(decoder);
        ReadVideo(decoder);
        r.readSkip = 0;
        if (r.hasAudio && PutAudioDescriptor(r.audio) == 0)
            r.hasAudio = false;
        UpdateRateWindow();
        StoreVideo();
        m_readerProgress = 1;
        m_wake.Notify();
        if (m_switchAck) {
            if (m_playMode == kPlayList)
                RequestPrefetch(true);
            m_switchAck = 0;
            r.switchPending = false;
        }
        PaceReader();
    } while (!ReaderStopped() && !r.eof);
    m_readerAtEnd = true;
    m_wake.Notify();
}

void PlayCtrl::ReadAudio(MediaDecoderInstance* decoder)
{
    ReaderState& r = m_reader;
    if (r.hasAudio || r.speed != speed::kNormal || RingBlocked(m_audioReadPtr, m_audioWritePtr, kAudioMargin))
        return;
    r.audio = MediaPacket{};
    r.audio.payload = m_audioWritePtr;
    r.audio.capacity = static_cast<uint32_t>(kAudioMargin);
    m_decoderLock.Lock();
    const bool read = decoder->ReadAudioInto(&r.audio) != nullptr;
    m_decoderLock.Unlock();
    if (!read)
        return;
    AdvanceWrite(m_audioWritePtr, r.audio.payloadSize, m_audioData.get(), kAudioDataBytes, kAudioMargin,
                 m_audioReadPtr);
    r.audio.listTag = r.fileTag;
    r.audio.decoderTag = decoder;
    r.hasAudio = true;
}

void PlayCtrl::ReadVideo(MediaDecoderInstance* decoder)
{
    ReaderState& r = m_reader;
    if (r.hasVideo || RingBlocked(m_videoReadPtr, m_videoWritePtr, kVideoMargin))
        return;
    // A frame whose buffer is the ring: no release function, and the reader
    // refuses a chunk larger than the room left for it.
    r.video = MediaFrame{};
    r.video.data = m_videoWritePtr;
    r.video.capacity = static_cast<uint32_t>(kVideoMargin);
    r.video.refCount = 1;
    m_decoderLock.Lock();
    const bool read = decoder->ReadVideoInto(&r.video, r.readSkip) != nullptr;
    m_decoderLock.Unlock();
    if (!read) {
        r.eof = true;
        return;
    }
    r.lastIndex = r.video.frameIndex;
    if (r.startIndex == 0)
        r.startIndex = r.video.frameIndex;
    AdvanceWrite(m_videoWritePtr, r.video.dataSize, m_videoData.get(), kVideoDataBytes, kVideoMargin, m_videoReadPtr);
    r.video.listTag = r.fileTag;
    r.video.decoderTag = decoder;
    r.hasVideo = true;
}

// Measures the read rate over windows of one second of media time and derives
// how many frames to skip so that playback keeps real time.
void PlayCtrl::UpdateRateWindow()
{
    ReaderState& r = m_reader;
    const int64_t ms = static_cast<int64_t>(static_cast<double>(Now() - r.windowStart) / speed::Factor(r.speed) / 1e6);
    if (ms <= 1000)
        return;
    const float seconds = static_cast<float>(ms / 1000.0);
    r.samples[r.windowIndex] = static_cast<int32_t>(static_cast<float>(r.lastIndex - r.startIndex) / seconds);
    r.windowIndex = (r.windowIndex + 1) % ReaderState::kWindow;
    int64_t average = std::accumulate(std::begin(r.samples), std::end(r.samples), int64_t{0}) / ReaderState::kWindow;
    // A file without a frame rate gives no scaled rate to divide by.
    const uint32_t queued = r.scaledFps ? VideoCount() / r.scaledFps : 0;
    if (queued < 8)
        average += static_cast<int64_t>(queued) - 10;
    if (average < 10)
        average = 10;
    const int64_t fps = r.fps;
    r.skipPerRead = 0;
    r.dropPeriod = 0;
    // A reader that had to wait for room in the ring read as fast as frames were
    // taken, not as fast as it could: it keeps up, whatever its rate says.
    if (!r.heldBack) {
        if (average < fps / 2)
            r.skipPerRead = static_cast<int32_t>(fps / average + 1);
        else if (average < fps)
            r.dropPeriod = static_cast<int32_t>(fps / (fps - average));
    }
    r.heldBack = false;
    r.windowStart = Now();
    r.startIndex = r.lastIndex;
    r.firstWindow = false;
}

void PlayCtrl::StoreVideo()
{
    ReaderState& r = m_reader;
    if (!r.hasVideo)
        return;
    const bool stored = PutVideoDescriptor(r.video, &r.handedBack) == 0;
    if (!stored)
        return;
    if (r.speed > speed::kNormal && r.dropPeriod > 0) {
        if (--r.dropCounter <= 0) {
            r.readSkip = 1;
            r.dropCounter = r.dropPeriod;
        }
    } else if (r.skipPerRead > 0) {
        r.readSkip = r.skipPerRead;
    }
    r.hasVideo = false;
}

// Stays about one second of frames ahead, and at fast speeds reads only every
// few frames, plus those the main thread had to skip.
void PlayCtrl::PaceReader()
{
    ReaderState& r = m_reader;
    r.readSkip += r.skipPerRead;
    if (VideoCount() > r.scaledFps) {
        r.heldBack = true;
        platform::Sleep(1);
    } else {
        if (!r.firstWindow && r.stride == 0 && r.speed > speed::kNormal)
            r.stride = static_cast<int32_t>(1.0 / speed::Factor(r.speed)) - 1;
        r.readSkip += r.handedBack;
    }
    r.readSkip += r.stride;
}

// After the next list file has been read to its end before the main thread
// switched to it: waits for the switch. False when the reader was stopped.
bool PlayCtrl::AwaitSwitch()
{
    if (!m_reader.switchPending)
        return true;
    while (!m_switchAck) {
        if (ReaderStopped())
            return false;
        platform::Sleep(10);
    }
    m_switchAck = 0;
    m_reader.switchPending = false;
    RequestPrefetch(true);
    return true;
}

MediaDecoderInstance* PlayCtrl::NextReaderFile()
{
    ReaderState& r = m_reader;
    for (;;) {
        while (m_prefetchState > 0 && !ReaderStopped())
            platform::Sleep(10);
        if (ReaderStopped())
            return nullptr;
        if (m_prefetchState == 0) {
            m_prefetchState = -1;
            const int32_t other = 1 - m_activeSlot;
            MediaDecoderInstance* next = m_slots[other];
            if (!next || next->GetTotalFrames() < 1)
                return nullptr;
            r.switchPending = true;
            m_readerDecoder = next;
            r.fileTag = m_slotListIndex[other];
            r.readSkip = 0;
            return next;
        }
        // The next file did not open: announce it as empty and try the one after it.
        if (!HasNextListFile() || !WaitRingsEmpty())
            return nullptr;
        m_listIndex = NextListIndex(m_listIndex);
        int32_t length = 0;
        Emit(kPlayEventLength, &length);
        int32_t index = m_listIndex;
        Emit(kPlayEventListIndex, &index);
        RequestPrefetch(true);
    }
}

// False when the reader was stopped before the main thread took everything.
bool PlayCtrl::WaitRingsEmpty()
{
    while (VideoCount() != 0 || AudioCount() != 0) {
        if (ReaderStopped())
            return false;
        platform::Sleep(10);
    }
    return !ReaderStopped();
}

void PlayCtrl::FinishReader()
{
    WaitRingsEmpty();
    if (m_prefetchState != 0)
        StopThread<PlayCtrlPrefetchThread>();
    m_prefetchState = -1;
    m_readerProgress = 2;
    m_wake.Notify();
}
