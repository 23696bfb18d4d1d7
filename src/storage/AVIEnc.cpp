/*
 * Lays a movie out as a fixed-size header followed by appended chunks, and comes back to the
 * header once the counts are known. Open builds the header pieces in m_state and writes them with
 * provisional sizes; WriteVideo and WriteAudio then pass their data to WriteChunk and book it with
 * AddToPart. Finish belongs after the last chunk and before Close, because the index goes at the
 * current file position and its size enters the header that Close rewrites. Appending relies on
 * the file position staying at the end, so code that seeks back to patch a continuation head must
 * restore it.
 */
#include "storage/AVIEnc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Trace.h"

namespace {

// Stored with each video entry of the index; audio entries carry 0.
constexpr uint32_t kVideoEntryFlags = 0x12;
constexpr uint32_t kHasIndex = 0x10;

// Channels and bits per sample of an audio type; {0, 0} for none.
std::pair<int, int> AudioLayout(int32_t type)
{
    switch (type) {
    case 1: return {1, 8};
    case 2: return {2, 8};
    case 3:
    case 5: return {1, 16};
    case 4:
    case 6: return {2, 16};
    default: return {0, 0};
    }
}

// A result of 0 makes FillHeaders fall back to a bit count of 24.
int BitsPerPixel(int32_t codec) { return codec == kCodecRgb15 ? 16 : codec == kCodecRgb24 ? 24 : 0; }

AviListHead List(uint32_t id, uint32_t size, uint32_t type) { return {{id, size}, type}; }

}  // namespace

// Runs this class's Close even for a derived object, whose own part is already destroyed here; the
// result is lost.
AVIEnc::~AVIEnc() { Close(); }

int AVIEnc::Open(const char* name, const MediaVideoFormat* video, const AviStreamDesc* desc, int fps,
                 const MediaAudioFormat* audio)
{
    // A file still open gets its final header before its state is replaced.
    Close();
    if (!name) {
        ZR_TRACE_AT("AVIEnc::avi_open_write - Filename is NULL \n");
        return 1;
    }
    const bool hasVideo = video && video->codec != kCodecNone;
    if (hasVideo && (fps <= 0 || !desc))
        return 1;  // no frame duration to write
    m_state = std::make_unique<AviWriteState>();
    m_state->name = name;
    if (!m_file->Open(name, "w+b")) {
        std::fprintf(stderr, "open %s: %s\n", name, std::strerror(errno));
        ZR_TRACE_AT("AVIEnc::avi_open_write - Open %s failed: %s \n", name, std::strerror(errno));
        m_state.reset();
        return 1;
    }
    FillHeaders(hasVideo ? video : nullptr, desc, fps, audio);
    if (WriteHeader() != 0) {
        std::fprintf(stderr, "write %s: %s\n", name, std::strerror(errno));
        ZR_TRACE_AT("AVIEnc::avi_open_write - Write %s failed: %s \n", name, std::strerror(errno));
        // Closes the file directly, since the member Close would try to write the header again.
        m_file->Close();
        m_state.reset();
        return 1;
    }
    // WriteHeader left the file position here too, just past the movie list's 12-byte head. With
    // video and audio headerSize is 88 + 116 + 92 + 24 = 320, so the first chunk goes to 332.
    m_state->writePos = m_state->headerSize + sizeof(AviListHead);
    return 0;
}

void AVIEnc::FillHeaders(const MediaVideoFormat* video, const AviStreamDesc* desc, int fps,
                         const MediaAudioFormat* audio)
{
    AviWriteState& s = *m_state;
    s.hasVideo = video != nullptr;
    const auto [channels, bits] = AudioLayout(audio ? audio->type : 0);
    s.hasAudio = channels != 0;
    s.channels = channels;
    s.bits = bits;
    const uint32_t rate = s.hasAudio ? uint32_t(audio->sampleRate) : 0;
    if (s.hasVideo)
        s.video = *video;
    if (s.hasAudio)
        s.audio = *audio;

    AviMainHeader& avih = s.fileHead.avih;
    s.fileHead.riff = List(avi::kRiff, 0, avi::kAvi);
    s.fileHead.hdrl = List(avi::kList, 0, FourCC("hdrl"));
    s.fileHead.avihHead = {avi::kAvih, sizeof(AviMainHeader)};
    // The division drops the fraction: 30 fps gives 33333, and a reader dividing the stream's rate
    // 1000000 by its scale 33333 gets 30 again.
    const uint32_t usPerFrame = s.hasVideo ? 1000000u / uint32_t(fps) : 0;
    avih.microSecPerFrame = usPerFrame;
    const uint32_t bytesPerPixel = desc ? desc->bytesPerPixel : 0;
    avih.maxBytesPerSec = (s.hasVideo ? bytesPerPixel * uint32_t(fps) / 1000 : 0) + channels * bits * rate / 8;
    avih.streams = (s.hasVideo ? 1 : 0) + (s.hasAudio ? 1 : 0);
    if (s.hasVideo) {
        avih.width = uint32_t(video->width);
        avih.height = uint32_t(video->height);
        AviVideoStreamList& v = s.videoList;
        // A list size leaves out the list's own id and size: 4 for the type, 8 + 48 for strh and 8
        // + 40 for strf make 108.
        v.strl = List(avi::kList, 108, FourCC("strl"));
        v.strhHead = {avi::kStrh, sizeof(AviStreamHeader)};
        v.strh.type = avi::kVids;
        v.strh.handler = desc->handler;
        v.strh.scale = usPerFrame;
        v.strh.rate = 1000000;
        v.strfHead = {avi::kStrf, sizeof(BitmapInfoHeader)};
        v.strf.size = sizeof(BitmapInfoHeader);
        v.strf.width = video->width;
        v.strf.height = video->height;
        v.strf.planes = 1;
        v.strf.bitCount = uint16_t(BitsPerPixel(video->codec) ? BitsPerPixel(video->codec) : 24);
        v.strf.compression = desc->compression;
        v.strf.sizeImage = bytesPerPixel * uint32_t(video->width) * uint32_t(video->height);
        s.odml.odml = List(avi::kList, 16, FourCC("odml"));
        s.odml.dmlhHead = {FourCC("dmlh"), 4};
    }
    if (s.hasAudio) {
        AviAudioStreamList& a = s.audioList;
        // 16-bit stereo at 8000 Hz gives a block of 4 bytes and a stream rate of 32000 bytes per
        // second, so rate / scale is again 8000.
        const uint32_t blockAlign = uint32_t(channels * bits / 8);
        a.strl = List(avi::kList, 84, FourCC("strl"));
        a.strhHead = {avi::kStrh, sizeof(AviStreamHeader)};
        a.strh.type = avi::kAuds;
        a.strh.scale = blockAlign;
        a.strh.rate = uint32_t(channels) * rate * uint32_t(bits) / 8;
        a.strh.sampleSize = blockAlign;
        a.strfHead = {avi::kStrf, sizeof(WaveFormat)};
        a.strf = {1, uint16_t(channels), rate, a.strh.rate, uint16_t(blockAlign), uint16_t(bits)};
    }
    s.moviHead = List(avi::kList, 4, avi::kMovi);
    // Must equal what WriteHeader puts before the movie list head, or the rewrite in Close would
    // run over chunk data or leave a gap.
    s.headerSize = sizeof(AviFileHead) + (s.hasVideo ? sizeof(AviVideoStreamList) + sizeof(AviOdmlList) : 0) +
                   (s.hasAudio ? sizeof(AviAudioStreamList) : 0);
}

// Writes every header piece from offset 0 with the current counts.
int AVIEnc::WriteHeader()
{
    AviWriteState& s = *m_state;
    // The 20 bytes are the RIFF head (12) and the id and size of this list (8). The RIFF size
    // below leaves out its own 8 bytes, while moviSize lacks the movie list's 8, so the two
    // cancel: a fresh file with both streams has 332 bytes and a RIFF size of 320 + 4 = 324.
    s.fileHead.hdrl.head.size = uint32_t(s.headerSize - 20);
    s.fileHead.riff.head.size = uint32_t(s.headerSize + s.moviSize + s.idx1Bytes);
    s.fileHead.avih.totalFrames = s.firstPartFrames;
    s.videoList.strh.length = s.firstPartFrames;
    // The scale is 0 without audio, and the test avoids dividing by it.
    s.audioList.strh.length = s.audioList.strh.scale ? uint32_t(s.audioBytes / s.audioList.strh.scale) : 0;
    s.moviHead.head.size = s.moviSize;
    s.odml.totalFrames = s.allFrames;

    auto put = [this](const auto& piece) { return m_file->Write(&piece, sizeof piece) == sizeof piece; };
    // Only this write seeks; the pieces after it follow in file order, so their order is part of
    // the layout.
    bool ok = WriteAt(0, &s.fileHead, sizeof s.fileHead);
    ok = ok && (!s.hasVideo || put(s.videoList));
    ok = ok && (!s.hasAudio || put(s.audioList));
    ok = ok && (!s.hasVideo || put(s.odml));
    ok = ok && put(s.moviHead);
    return ok ? 0 : -1;
}

int AVIEnc::WriteVideo(const MediaFrame* frame)
{
    if (!m_state || !frame || (frame->dataSize && !frame->data))
        return -1;
    // Rounds up to a multiple of 4, so 5 bytes become 8. The chunk head and the index both carry
    // the padded size.
    const uint32_t padded = (frame->dataSize + 3) & ~3u;
    if (WriteChunk(avi::kVideoDb, frame->data, frame->dataSize, padded) != 0)
        return -1;
    AddToPart(avi::kVideoDb, kVideoEntryFlags, padded, true);
    // Checked after the frame is booked, so a part ends with the frame that passed the limit.
    // Audio chunks count towards it but do not start a part themselves.
    const int64_t current = m_state->partNumber == 0 ? int64_t{m_state->moviSize} : m_state->partBytes;
    return current > m_partLimit ? StartContinuationPart() : 0;
}

int AVIEnc::WriteAudio(const MediaPacket* packet)
{
    if (!m_state || !packet || (packet->payloadSize && !packet->payload))
        return -1;
    if (WriteChunk(avi::kAudioWb, packet->payload, packet->payloadSize, packet->payloadSize) != 0)
        return -1;
    AddToPart(avi::kAudioWb, 0, packet->payloadSize, false);
    // The audio length in the header covers the first part alone, like the video length beside it.
    if (m_state->partNumber == 0)
        m_state->audioBytes += packet->payloadSize;
    return 0;
}

int AVIEnc::WriteDummyVideo()
{
    if (!m_state)
        return -1;
    AviWriteState& s = *m_state;
    // Searches backwards past audio entries. The copied entry points at the same bytes, so the
    // frame counts grow while moviSize and writePos stay.
    for (auto e = s.index.rbegin(); e != s.index.rend(); ++e) {
        if (e->chunkId == avi::kVideoDb) {
            s.index.push_back(*e);
            ++s.allFrames;
            ++s.firstPartFrames;
            return 0;
        }
    }
    return -1;
}

// The head, the data, and zero bytes up to `paddedSize`.
int AVIEnc::WriteChunk(uint32_t id, const uint8_t* data, uint32_t size, uint32_t paddedSize)
{
    static constexpr uint8_t kZeros[4] = {};
    const AviChunkHead head{id, paddedSize};
    const bool ok = m_file->Write(&head, sizeof head) == sizeof head &&
                    (size == 0 || m_file->Write(data, size) == size) &&
                    (paddedSize == size || m_file->Write(kZeros, paddedSize - size) == paddedSize - size);
    if (!ok)
        ReportWriteError();
    return ok ? 0 : -1;
}

void AVIEnc::AddToPart(uint32_t id, uint32_t flags, uint32_t chunkSize, bool video)
{
    AviWriteState& s = *m_state;
    if (video)
        ++s.allFrames;
    if (s.partNumber == 0) {
        // The offset counts from the "movi" type, which stands at headerSize + 8. With a 320-byte
        // header the first chunk, at 332, gets offset 4; if it holds 1000 bytes, writePos moves to
        // 1340 and moviSize to 1012, which is also the next chunk's offset.
        s.index.push_back({id, flags, uint32_t(s.writePos - s.headerSize - 8), chunkSize});
        s.writePos += int64_t{chunkSize} + 8;
        s.moviSize += chunkSize + 8;
        if (video)
            ++s.firstPartFrames;
    } else {
        s.partBytes += int64_t{chunkSize} + 8;
        if (video)
            ++s.partFrames;
    }
}

int AVIEnc::StartContinuationPart()
{
    AviWriteState& s = *m_state;
    // The first part needs no patch here, as its sizes are in the header that Close rewrites.
    if (s.partNumber > 0 && PatchContinuationHead() != 0)
        return -1;
    s.partHeadPos = m_file->Seek(0, FileIOInstance::kFromCurrent);
    ++s.partNumber;
    s.partBytes = 0;
    s.partFrames = 0;
    // The sizes of a part without chunks: 4 for "AVIX" plus 12 for the list head, and 4 for
    // "movi".
    const AviContinuationHead head{List(avi::kRiff, 16, avi::kAvix), List(avi::kList, 4, avi::kMovi)};
    if (s.partHeadPos < 0 || m_file->Write(&head, sizeof head) != sizeof head) {
        ReportWriteError();
        return -1;
    }
    std::fprintf(stderr, "avi bigfile #%d\n", s.partNumber);
    return 0;
}

// Writes the sizes of the current continuation part into its head and comes back.
int AVIEnc::PatchContinuationHead()
{
    AviWriteState& s = *m_state;
    const int64_t back = m_file->Seek(0, FileIOInstance::kFromCurrent);
    // With 1008 chunk bytes the sizes become 1024 and 1012.
    const AviContinuationHead head{List(avi::kRiff, uint32_t(s.partBytes + 16), avi::kAvix),
                                   List(avi::kList, uint32_t(s.partBytes + 4), avi::kMovi)};
    const bool ok = back >= 0 && WriteAt(s.partHeadPos, &head, sizeof head) &&
                    m_file->Seek(back, FileIOInstance::kFromStart) == back;
    return ok ? 0 : -1;
}

int AVIEnc::Finish()
{
    // Without video no index is written, even if audio chunks were booked.
    if (!m_state || !m_state->hasVideo)
        return 0;
    AviWriteState& s = *m_state;
    if (s.partNumber > 0)
        return PatchContinuationHead();
    const uint32_t bytes = uint32_t(s.index.size() * sizeof(AVIINDEX_ENTRY));
    if (WriteRawChunk(avi::kIdx1, s.index.data(), bytes) != 0)
        return -1;
    // Set only once the index is written whole; the flag and the size reach the file when Close
    // rewrites the header.
    s.fileHead.avih.flags |= kHasIndex;
    s.idx1Bytes = bytes + 8;
    return 0;
}

// Goes on after a failed step, so that the file is closed and the state freed in any case; a
// second call then returns 0. A continuation head that Finish patched is patched again from the
// current counts.
int AVIEnc::Close()
{
    if (!m_state)
        return 0;
    // A last continuation part that Finish did not close gets its sizes here.
    int result = m_state->partNumber > 0 ? PatchContinuationHead() : 0;
    const int64_t back = m_file->Seek(0, FileIOInstance::kFromCurrent);
    if (WriteHeader() != 0)
        result = -1;
    if (back < 0 || m_file->Seek(back, FileIOInstance::kFromStart) != back)
        result = -1;
    if (m_file->Close() != 0)
        result = -1;
    m_state.reset();
    return result;
}

// Adds to none of the counts, so a caller whose chunk belongs in the RIFF size must record it, as
// Finish does with idx1Bytes.
int AVIEnc::WriteRawChunk(uint32_t id, const void* payload, uint32_t size)
{
    const AviChunkHead head{id, size};
    const bool ok =
        m_file->Write(&head, sizeof head) == sizeof head && (size == 0 || m_file->Write(payload, size) == size);
    return ok ? 0 : -1;
}

// Leaves the position behind the written bytes; going back is up to the caller.
bool AVIEnc::WriteAt(int64_t pos, const void* data, int64_t n)
{
    return m_file->Seek(pos, FileIOInstance::kFromStart) == pos && m_file->Write(data, n) == n;
}

void AVIEnc::ReportWriteError() { std::fprintf(stderr, "write %s: %s\n", m_state->name.c_str(), std::strerror(errno)); }
