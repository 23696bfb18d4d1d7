// Reading frames, packets and chunks, and seeking, once a file is open.
#include "storage/AVIDec.h"

#include <algorithm>

#include "platform/Trace.h"

namespace {

// The reader's own frame buffers hold width x height x 3 bytes, but never start
// larger than this: a frame that needs more grows its buffer to the chunk.
constexpr uint32_t kMaxDefaultBuffer = 32u << 20;
constexpr int64_t kNsPerSecond = 1000000000;

}  // namespace

const MediaVideoFormat* AVIDec::GetVideoFormat() { return m_state ? &m_state->videoFormat : nullptr; }

const MediaAudioFormat* AVIDec::GetAudioFormat()
{
    return m_state && m_state->audioFormat.type != 0 ? &m_state->audioFormat : nullptr;
}

const WaveFormat* AVIDec::GetWaveFormat() { return m_state ? &m_state->wave : nullptr; }

uint64_t AVIDec::GetFrameDuration() { return m_state ? uint64_t{m_state->mainHeader.microSecPerFrame} * 1000 : 0; }

int64_t AVIDec::GetPosition()
{
    return m_state ? int64_t{m_state->frameIndex} * m_state->mainHeader.microSecPerFrame * 1000 : 0;
}

uint32_t AVIDec::DefaultBufferSize() const
{
    const MediaVideoFormat& f = m_state->videoFormat;
    return static_cast<uint32_t>(std::min<int64_t>(int64_t{f.width} * f.height * 3, kMaxDefaultBuffer));
}

// ---- finding chunks ----------------------------------------------------------

bool AVIDec::UseIndex() const { return m_state->HasIndex() && m_state->mainHeader.totalFrames != 0; }

AVIDec::ChunkRef AVIDec::EntryRef(const AVIINDEX_ENTRY& e) const
{
    const AviMovieSpan& first = m_state->First();
    const int64_t pos = first.start + int64_t{e.offset} + 4;
    if (int64_t{e.offset} > first.start + first.size - e.size || pos + e.size > m_state->fileSize)
        return {pos, 0};
    return {pos, e.size};
}

AVIDec::ChunkRef AVIDec::FindChunk(uint32_t& indexPos, int64_t& scanPos, IdSet ids)
{
    return UseIndex() ? FindIndexed(indexPos, ids) : FindScanned(scanPos, ids);
}

// An entry whose chunk is not in the movie data yields size 0 and is passed, so
// that a cut-off file ends instead of repeating it for ever.
AVIDec::ChunkRef AVIDec::FindIndexed(uint32_t& indexPos, IdSet ids)
{
    const auto& index = m_state->index;
    while (indexPos < index.size() && !ids.Has(index[indexPos].chunkId))
        ++indexPos;
    if (indexPos >= index.size())
        return {};
    return EntryRef(index[indexPos++]);
}

// Without an index: walk chunk heads through the movie lists. A chunk cut off by
// the end of its list ends the walk.
AVIDec::ChunkRef AVIDec::FindScanned(int64_t& scanPos, IdSet ids)
{
    const auto& movie = m_state->movie;
    size_t span = 0;
    while (span < movie.size() && !(movie[span].start <= scanPos && scanPos <= movie[span].start + movie[span].size))
        ++span;
    while (span < movie.size()) {
        const int64_t end = movie[span].start + movie[span].size;
        if (scanPos + 8 > end) {
            if (++span < movie.size())
                scanPos = movie[span].start;
            continue;
        }
        AviChunkHead head{};
        if (!ReadAt(scanPos, &head, sizeof head) || head.size > end - (scanPos + 8))
            return {};
        const int64_t payload = scanPos + 8;
        scanPos = NextChunkPos(scanPos, head.size, end);
        if (ids.Has(head.id))
            return {payload, head.size};
    }
    return {};
}

AVIDec::ChunkRef AVIDec::NextVideo()
{
    return FindChunk(m_state->videoIndexPos, m_state->videoScanPos, {avi::kVideoDb, avi::kVideoDc, 0});
}

// The next audio entry from the audio position. In the camera's files it lies
// fps entries on; other writers interleave shorter chunks, and jumping fps
// entries ahead would skip their sound, so the few entries between are searched.
AVIDec::ChunkRef AVIDec::NextAudio()
{
    AviReadState& s = *m_state;
    return FindChunk(s.audioIndexPos, s.audioScanPos, {avi::kAudioWb, 0, 0});
}

// ---- video -------------------------------------------------------------------

MediaFrame* AVIDec::ReadVideoInto(MediaFrame* frame, int skip)
{
    return frame ? ReadVideoFrame(frame, nullptr, skip) : nullptr;
}

MediaFrame* AVIDec::ReadVideo(MediaFrame** frame, int skip)
{
    return frame ? ReadVideoFrame(*frame, frame, skip) : nullptr;
}

// Fills `frame`, or when it is null and `made` is given, a new frame stored in *made.
MediaFrame* AVIDec::ReadVideoFrame(MediaFrame* frame, MediaFrame** made, int skip)
{
    if (!m_state)
        return nullptr;
    AviReadState& s = *m_state;
    if (s.mainHeader.totalFrames == 0 && s.frameIndex > 0)
        return nullptr;
    for (int i = 0; i < skip; ++i, ++s.frameIndex)
        if (NextVideo().size < 0)
            return nullptr;
    const ChunkRef chunk = NextVideo();
    if (chunk.size < 0)
        return nullptr;
    if (!frame) {
        frame = MediaFrameAlloc(s.videoFormat, std::max<uint32_t>(DefaultBufferSize(), chunk.size));
        if (!frame)
            return nullptr;
        *made = frame;
    }
    frame->codec = s.videoFormat.codec;
    frame->width = s.videoFormat.width;
    frame->height = s.videoFormat.height;
    frame->lineBytes = s.videoFormat.lineBytes;
    frame->dataSize = static_cast<uint32_t>(chunk.size);
    if (s.videoFormat.codec == kCodecMjpeg || s.videoFormat.codec == kCodecJpeg) {
        const uint32_t size = static_cast<uint32_t>(chunk.size);
        if (!MediaFrameReserve(frame, size) || (size && !ReadAt(chunk.pos, frame->data, size)))
            frame->dataSize = 0;
    }
    frame->frameIndex = s.frameIndex;
    frame->timeNs = (int64_t{s.frameIndex} + s.dummyFrames) * s.mainHeader.microSecPerFrame * 1000;
    ++s.frameIndex;
    return frame;
}

void AVIDec::SkipVideo(int count)
{
    if (!m_state)
        return;
    for (int i = 0; i < count && NextVideo().size >= 0; ++i)
        ++m_state->frameIndex;
}

// ---- audio -------------------------------------------------------------------

MediaPacket* AVIDec::ReadAudioInto(MediaPacket* packet) { return packet ? ReadAudioPacket(packet, nullptr) : nullptr; }

MediaPacket* AVIDec::ReadAudio(MediaPacket** packet) { return packet ? ReadAudioPacket(*packet, packet) : nullptr; }

// Fills `packet`; with `made` given, a packet too small (or none) is replaced by
// a new one stored in *made. A packet that cannot hold the chunk comes back empty.
MediaPacket* AVIDec::ReadAudioPacket(MediaPacket* packet, MediaPacket** made)
{
    if (!m_state || m_state->mainHeader.totalFrames == 0)
        return nullptr;
    AviReadState& s = *m_state;
    const ChunkRef chunk = NextAudio();
    if (chunk.size < 0)
        return nullptr;
    const uint32_t size = static_cast<uint32_t>(chunk.size);
    if (made && (!packet || packet->capacity < size)) {
        MediaPacket* bigger = MediaPacketAlloc(size);
        if (!bigger)
            return nullptr;
        MediaPacketFree(packet);
        packet = *made = bigger;
    }
    packet->audioType = s.audioFormat.type;
    packet->sampleRate = s.audioFormat.sampleRate;
    packet->payloadSize = size;
    if (size > packet->capacity || (size && !ReadAt(chunk.pos, packet->payload, size)))
        packet->payloadSize = 0;
    packet->timeNs = int64_t{s.audioPacketIndex} * kNsPerSecond;
    ++s.audioPacketIndex;
    return packet;
}

void AVIDec::SkipAudio()
{
    if (m_state && m_state->mainHeader.totalFrames != 0 && NextAudio().size >= 0)
        ++m_state->audioPacketIndex;
}

// ---- chunks in file order ----------------------------------------------------

MediaChunk* AVIDec::ReadChunk(MediaChunk** chunk)
{
    if (!m_state || !chunk)
        return nullptr;
    AviReadState& s = *m_state;
    if (!*chunk && !(*chunk = MediaChunkAlloc(DefaultBufferSize())))
        return nullptr;
    const IdSet ids{avi::kVideoDb, avi::kVideoDc, avi::kAudioWb};
    uint32_t id = 0;
    ChunkRef ref;
    if (UseIndex()) {
        // The index is trusted only where the chunk head it points at agrees.
        while (s.chunkIndexPos < s.index.size()) {
            const AVIINDEX_ENTRY& e = s.index[s.chunkIndexPos++];
            ref = EntryRef(e);
            id = e.chunkId;
            if (ref.size == 0 || (ReadAt(ref.pos - 8, &id, 4) && ids.Has(id)))
                break;
            ref = {};
        }
    } else {
        ref = FindScanned(s.chunkScanPos, ids);
        if (ref.size >= 0 && !ReadAt(ref.pos - 8, &id, 4))
            ref.size = 0;
    }
    if (ref.size < 0)
        return nullptr;
    MediaChunk* c = *chunk;
    c->id = id;
    c->size = static_cast<uint32_t>(ref.size);
    if (!MediaChunkReserve(c, c->size) || (c->size && !ReadAt(ref.pos, c->data, c->size)))
        c->size = 0;
    if (id == avi::kAudioWb)
        ++s.audioPacketIndex;
    else
        ++s.frameIndex;
    return c;
}

// ---- seeking -----------------------------------------------------------------

void AVIDec::ResetPositions()
{
    AviReadState& s = *m_state;
    s.frameIndex = s.dummyFrames = s.audioPacketIndex = 0;
    s.audioScanPos = s.videoScanPos = s.chunkScanPos = s.First().start;
    s.audioIndexPos = s.videoIndexPos = s.chunkIndexPos = 0;
}

int32_t AVIDec::SeekVideo(int32_t target)
{
    if (!m_state || m_state->movie.empty())
        return -1;
    AviReadState& s = *m_state;
    ResetPositions();
    if (!s.indexFound || s.mainHeader.totalFrames == 0)
        return -1;
    if (s.index.empty())
        return 0;
    uint32_t chosenEntry = 0;
    int32_t chosenFrame = 0;
    if (!WalkIndexForSeek(target, chosenEntry, chosenFrame))
        return s.frameIndex;
    s.frameIndex = chosenFrame;
    s.audioIndexPos = s.chunkIndexPos = s.videoIndexPos;
    s.videoScanPos = s.chunkScanPos = s.First().start + int64_t{s.index[chosenEntry].offset} - 4;
    AlignToSecond();
    return s.frameIndex;
}

// Picks the first video entry after the audio chunk that precedes `target` (the
// first frame of its second), or frame target + 31 when no audio chunk comes
// within 30 frames after it. Counts the audio chunks passed on the way.
bool AVIDec::WalkIndexForSeek(int32_t target, uint32_t& chosenEntry, int32_t& chosenFrame)
{
    AviReadState& s = *m_state;
    bool chosen = false, audioSeen = false, targetReached = false;
    int64_t i = 0;
    for (uint32_t e = 0; e < s.index.size(); ++e) {
        const uint32_t id = s.index[e].chunkId;
        if (id == avi::kVideoDb || id == avi::kVideoDc) {
            if (!chosen || audioSeen) {
                if (audioSeen)
                    s.videoIndexPos = e;
                chosen = true;
                chosenEntry = e;
                chosenFrame = static_cast<int32_t>(i);
                audioSeen = false;
            }
            if (i >= target) {
                targetReached = true;
                if (i > int64_t{target} + 30) {
                    chosenEntry = s.videoIndexPos = e;
                    chosenFrame = static_cast<int32_t>(i);
                    break;
                }
            }
            ++i;
        } else if (id == avi::kAudioWb) {
            s.audioScanPos = s.First().start + int64_t{s.index[e].offset} - 4;
            s.audioIndexPos = e;
            audioSeen = true;
            if (targetReached)
                break;
            ++s.audioPacketIndex;
        } else {
            ZR_TRACE_AT("AVIDec::SeekVideo data error index %d \n", int(e));
        }
    }
    return chosen;
}

// Puts the next video time stamp on the whole second that the next audio packet
// carries, adding dummy frames where the frames of a second fall short.
void AVIDec::AlignToSecond()
{
    AviReadState& s = *m_state;
    const int32_t fps = static_cast<int32_t>(s.Fps());
    if (fps <= 0)
        return;  // no second grid to align to
    int32_t m = s.frameIndex / fps;
    if (m == s.audioPacketIndex && s.frameIndex % fps == 0)
        return;
    if (s.frameIndex % fps != 0) {
        s.dummyFrames = fps - s.frameIndex % fps;
        ZR_TRACE_AT("AVIDec::SeekVideo - Add dummy frames %d \n", s.dummyFrames);
        ++m;
    }
    if (m != s.audioPacketIndex)
        ZR_TRACE_AT(
            "AVIDec::SeekVideo - audio data does not match video data, video frames %d, time %d , audio count %d \n",
            s.frameIndex, m, s.audioPacketIndex);
    if (s.audioPacketIndex < m) {
        ZR_TRACE_AT("AVIDec::SeekVideo - update audio from %d to %d \n", s.audioPacketIndex, m);
        s.audioPacketIndex = m;
    } else if (s.audioPacketIndex > m) {
        s.dummyFrames += (s.audioPacketIndex - m) * fps;
        ZR_TRACE_AT("AVIDec::SeekVideo - Add dummy frames %d again \n", s.dummyFrames);
    }
}
