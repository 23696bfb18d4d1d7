/*
 * Plays back a description instead of media. Open copies the FakeFile found under the path and
 * resets two counters; reads, skips and seeks then only move them, m_frameIndex by video frame and
 * m_audioIndex by packet, one packet per second of recording. The ReadVideo forms meet in Fill and
 * the audio forms in ReadAudioInto, where the numbers are written into the payload. m_mutex guards
 * the counters, the read log and the open flag there, because a test looks at them while other
 * threads read.
 */
#include "FakeDecoder.h"

#include <cstring>

#include "platform/Clock.h"

namespace zrtest {

int FakeDecoder::Open(const char* path, int)
{
    std::lock_guard lock(m_mutex);
    // Closed first, so a failed Open also ends the previous recording, while its log and counters
    // stay readable.
    m_open = false;
    const auto it = m_files->find(path ? path : "");
    if (it == m_files->end())
        return 1;
    if (it->second.openResult != 0)
        return it->second.openResult;
    m_file = it->second;
    m_path = path;
    m_video = {m_file.codec, 64, 48, 0};
    m_audioFormat = {m_file.audio ? 1 : 0, 16160};
    m_frameIndex = m_audioIndex = 0;
    // The log covers the current recording only; m_opens counts successful opens over the whole
    // life of the object.
    m_reads.clear();
    ++m_opens;
    m_open = true;
    return 0;
}

bool FakeDecoder::IsOpen()
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

void FakeDecoder::Close()
{
    std::lock_guard lock(m_mutex);
    m_open = false;
}

const MediaVideoFormat* FakeDecoder::GetVideoFormat() { return m_open ? &m_video : nullptr; }

const MediaAudioFormat* FakeDecoder::GetAudioFormat() { return m_open && m_file.audio ? &m_audioFormat : nullptr; }

MediaFrame* FakeDecoder::ReadVideoInto(MediaFrame* frame, int skip) { return frame ? Fill(frame, skip) : nullptr; }

MediaFrame* FakeDecoder::ReadVideo(MediaFrame** frame, int skip)
{
    if (!frame)
        return nullptr;
    if (!*frame)
        *frame = MediaFrameAlloc(m_video, m_file.frameBytes);
    return *frame ? Fill(*frame, skip) : nullptr;
}

MediaFrame* FakeDecoder::Fill(MediaFrame* frame, int skip)
{
    // Sleeps before taking the lock, so a slow read holds up no other call, and a Close during the
    // wait is noticed below.
    if (m_file.readCostMs)
        platform::Sleep(m_file.readCostMs);
    std::lock_guard lock(m_mutex);
    if (!m_open)
        return nullptr;
    // Logged before the skip and the end check, so a read that finds no frame is recorded too.
    m_reads.push_back({m_frameIndex, skip});
    // At 10 with a skip of 2, frame 12 is delivered and 13 is next. Past the end the counter is
    // not moved back.
    m_frameIndex += skip;
    if (m_frameIndex >= m_file.frames)
        return nullptr;
    frame->codec = m_video.codec;
    frame->width = m_video.width;
    frame->height = m_video.height;
    frame->dataSize = m_file.frameBytes <= frame->capacity ? m_file.frameBytes : 0;
    if (frame->dataSize >= 4)
        std::memcpy(frame->data, &m_frameIndex, 4);
    frame->frameIndex = m_frameIndex;
    // Widened before multiplying: at 33333000 ns a frame, frame 65 already exceeds 32 bits.
    frame->timeNs = int64_t{m_frameIndex} * static_cast<int64_t>(m_file.frameDurationNs);
    ++m_frameIndex;
    return frame;
}

void FakeDecoder::SkipVideo(int count)
{
    std::lock_guard lock(m_mutex);
    m_frameIndex += count;
}

int32_t FakeDecoder::Seconds() const
{
    // Rounds up, so 90 frames at 30 fps make 3 packets and 91 make 4.
    return m_file.fps ? (m_file.frames + static_cast<int32_t>(m_file.fps) - 1) / static_cast<int32_t>(m_file.fps) : 1;
}

MediaPacket* FakeDecoder::ReadAudioInto(MediaPacket* packet)
{
    std::lock_guard lock(m_mutex);
    if (!packet || !m_open || !m_file.audio || m_audioIndex >= Seconds())
        return nullptr;
    packet->audioType = m_audioFormat.type;
    packet->sampleRate = m_audioFormat.sampleRate;
    packet->payloadSize = m_file.audioBytes <= packet->capacity ? m_file.audioBytes : 0;
    if (packet->payloadSize >= 4)
        std::memcpy(packet->payload, &m_audioIndex, 4);
    packet->timeNs = int64_t{m_audioIndex} * 1000000000;
    ++m_audioIndex;
    return packet;
}

MediaPacket* FakeDecoder::ReadAudio(MediaPacket** packet)
{
    if (!packet)
        return nullptr;
    if (!*packet)
        *packet = MediaPacketAlloc(m_file.audioBytes);
    return ReadAudioInto(*packet);
}

void FakeDecoder::SkipAudio()
{
    std::lock_guard lock(m_mutex);
    ++m_audioIndex;
}

uint64_t FakeDecoder::GetFrameDuration() { return m_open ? m_file.frameDurationNs : 0; }

uint32_t FakeDecoder::GetFps() { return m_open ? m_file.fps : 0; }

uint32_t FakeDecoder::GetTotalFrames()
{
    if (!m_open)
        return 0;
    return static_cast<uint32_t>(m_file.totalFrames >= 0 ? m_file.totalFrames : m_file.frames);
}

// Lands on the first frame of the second, as the camera's files do.
int32_t FakeDecoder::SeekVideo(int32_t frame)
{
    std::lock_guard lock(m_mutex);
    // Rewinds before the check, so a refused seek restarts both streams.
    m_frameIndex = m_audioIndex = 0;
    if (!m_open || !m_file.index)
        return -1;
    if (frame < 0)
        frame = 0;
    if (frame >= m_file.frames)
        frame = m_file.frames - 1;
    const int32_t fps = static_cast<int32_t>(m_file.fps);
    // Frame 75 at 30 fps gives frame 60 and packet 2.
    m_frameIndex = fps ? frame / fps * fps : frame;
    m_audioIndex = fps ? frame / fps : 0;
    return m_frameIndex;
}

int64_t FakeDecoder::GetPosition()
{
    std::lock_guard lock(m_mutex);
    return int64_t{m_frameIndex} * static_cast<int64_t>(m_file.frameDurationNs);
}

int32_t FakeDecoder::GetFrameIndex()
{
    std::lock_guard lock(m_mutex);
    return m_frameIndex;
}

std::vector<FakeRead> FakeDecoder::Reads()
{
    std::lock_guard lock(m_mutex);
    return m_reads;
}

std::string FakeDecoder::Path()
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

int FakeDecoder::Opens()
{
    std::lock_guard lock(m_mutex);
    return m_opens;
}

}  // namespace zrtest
