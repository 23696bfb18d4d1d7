// Opening an AVI file: the RIFF header check and the walk of its lists.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Trace.h"
#include "storage/AVIDec.h"

namespace {

// Lists nest a few levels in any real file; deeper ones are not walked, so that
// a crafted file cannot exhaust the stack.
constexpr int kMaxListDepth = 8;
constexpr int32_t kMaxDimension = 16384;

bool PlausibleId(uint32_t id)
{
    for (int i = 0; i < 4; ++i) {
        const unsigned c = (id >> (8 * i)) & 0xFF;
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

int32_t AudioType(const WaveFormat& w)
{
    int small = 0, large = 0;
    if (w.formatTag == 1 || w.formatTag == 2) {
        small = 8;
        large = 16;
    } else if (w.formatTag == 17) {
        small = 4;
        large = 8;
    } else {
        return 0;
    }
    int32_t type = w.bitsPerSample == small ? 1 : w.bitsPerSample == large ? 3 : 0;
    if (type && w.channels > 1)
        ++type;
    return type;
}

}  // namespace

AVIDec::~AVIDec() { Close(); }

void AVIDec::Close()
{
    if (!m_state)
        return;
    m_state.reset();
    m_file->Close();
}

int AVIDec::Open(const char* path, int parse)
{
    Close();
    auto state = std::make_unique<AviReadState>();
    // Reading needs no write access: a write-protected card or a read-only file still plays.
    if (!m_file->Open(path, "rb")) {
        std::fprintf(stderr, "open %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    m_state = std::move(state);
    m_state->fileSize = m_file->Tell(FileIOInstance::kSize);
    AviChunkHead head{};
    uint32_t form = 0;
    const bool riff = ReadAt(0, &head, sizeof head) && m_file->Read(&form, 4) == 4 && head.id == avi::kRiff &&
                      (form == avi::kAvi || form == avi::kAvix);
    m_state->riffSize = head.size;
    if (!riff || (parse && !Parse())) {
        Close();
        return 1;
    }
    return 0;
}

bool AVIDec::Parse()
{
    AviReadState& s = *m_state;
    const int64_t firstLength = WalkChunk(0, 0);
    if (firstLength > 0)
        WalkContinuationParts(firstLength);
    if (s.mainHeader.totalFrames == 0 || s.index.empty())
        ZR_TRACE_AT("AVIDec::avi_open_read - totoal frame == %d index count %d \n", int(s.mainHeader.totalFrames),
                    int(s.index.size()));
    if (s.movie.empty()) {
        ZR_TRACE_AT("AVIDec::avi_open_read - no movi chunk");
        return false;
    }
    ResetPositions();
    DeriveFormats();
    return true;
}

// Movie data that outgrew the first RIFF part goes on in "RIFF" "AVIX" parts
// right behind it; whatever else follows (side data) ends the walk.
void AVIDec::WalkContinuationParts(int64_t pos)
{
    AviListHead part{};
    while (pos < m_state->fileSize && ReadAt(pos, &part, sizeof part) && part.head.id == avi::kRiff &&
           part.type == avi::kAvix) {
        const int64_t length = WalkChunk(pos, 0);
        if (length <= 0)
            break;
        pos += length;
    }
}

// Reads the chunk at `pos` and answers its whole length (head included), or -1
// when nothing sensible is there.
int64_t AVIDec::WalkChunk(int64_t pos, int depth)
{
    AviReadState& s = *m_state;
    AviChunkHead head{};
    if (!ReadAt(pos, &head, sizeof head))
        return -1;
    ZR_TRACE_AT("chunk %.4s size %u at %lld\n", reinterpret_cast<const char*>(&head.id), head.size,
                static_cast<long long>(pos));
    switch (head.id) {
    case avi::kRiff:
    case avi::kList: return WalkList(pos, head.size, depth);
    case avi::kAvih: ReadRecord(&s.mainHeader, sizeof s.mainHeader, head.size); break;
    case avi::kStrh: {
        AviStreamHeader stream{};
        ReadRecord(&stream, sizeof stream, head.size);
        s.lastStreamType = stream.type;
        ZR_TRACE_AT("stream %.4s\n", reinterpret_cast<const char*>(&stream.type));
        if (stream.type == avi::kAuds)
            s.audioStream = stream;
        else if (stream.type == avi::kVids)
            s.videoStream = stream;
        break;
    }
    case avi::kStrf:
        if (s.lastStreamType == avi::kAuds)
            ReadRecord(&s.wave, sizeof s.wave, head.size);
        else if (s.lastStreamType == avi::kVids)
            ReadRecord(&s.bitmap, sizeof s.bitmap, head.size);
        break;
    case avi::kIdx1: ReadIndex(pos + 8, head.size); break;
    case avi::kDmlh: ReadRecord(&s.odmlTotalFrames, sizeof s.odmlTotalFrames, head.size); break;
    default:
        if (head.size == 0)
            return -1;
    }
    return int64_t{head.size} + 8;
}

int64_t AVIDec::WalkList(int64_t pos, uint32_t size, int depth)
{
    AviReadState& s = *m_state;
    uint32_t type = 0;
    if (size < 4 || m_file->Read(&type, 4) != 4)
        return -1;
    ZR_TRACE_AT("list %.4s\n", reinterpret_cast<const char*>(&type));
    if (type == avi::kMovi) {
        const int64_t start = pos + 12;
        const int64_t span = std::min<int64_t>(int64_t{size} - 4, std::max<int64_t>(0, s.fileSize - start));
        s.movie.push_back({start, span});
        ZR_TRACE_AT("movie data at %lld size %lld\n", static_cast<long long>(start), static_cast<long long>(span));
    } else if (depth < kMaxListDepth) {
        const int64_t end = std::min<int64_t>(pos + 8 + size, s.fileSize);
        for (int64_t child = pos + 12; child < end;) {
            const int64_t length = WalkChunk(child, depth + 1);
            if (length <= 0)
                break;
            child = NextChunkPos(child, static_cast<uint32_t>(length - 8), end);
        }
    }
    return int64_t{size} + 8;
}

// Reads a header record of `recordSize` bytes from a chunk of `chunkSize`; a short
// chunk fills what it has and leaves the rest zero.
void AVIDec::ReadRecord(void* record, size_t recordSize, uint32_t chunkSize)
{
    std::memset(record, 0, recordSize);
    const size_t n = std::min<size_t>(recordSize, chunkSize);
    if (n && m_file->Read(record, static_cast<int64_t>(n)) != static_cast<int64_t>(n))
        std::memset(record, 0, recordSize);
}

// Loads the whole index; a size beyond the end of the file keeps the entries the file holds.
void AVIDec::ReadIndex(int64_t pos, uint32_t size)
{
    AviReadState& s = *m_state;
    s.index.clear();
    s.indexFound = true;
    const int64_t available = std::max<int64_t>(0, std::min<int64_t>(size, s.fileSize - pos));
    const size_t count = static_cast<size_t>(available / sizeof(AVIINDEX_ENTRY));
    if (count == 0)
        return;
    s.index.resize(count);
    const int64_t bytes = static_cast<int64_t>(count * sizeof(AVIINDEX_ENTRY));
    if (!ReadAt(pos, s.index.data(), bytes))
        s.index.clear();
}

// Children follow at size + 8. Some writers pad odd sizes to even: when the
// unpadded position holds no plausible chunk id and the padded one does, take it.
int64_t AVIDec::NextChunkPos(int64_t pos, uint32_t size, int64_t limit)
{
    const int64_t next = pos + 8 + size;
    if (!(size & 1) || next + 5 > limit)
        return next;
    uint32_t id = 0;
    if (ReadAt(next, &id, 4) && PlausibleId(id))
        return next;
    if (ReadAt(next + 1, &id, 4) && PlausibleId(id))
        return next + 1;
    return next;
}

void AVIDec::DeriveFormats()
{
    AviReadState& s = *m_state;
    if (s.audioStream.type == avi::kAuds) {
        s.audioFormat = {AudioType(s.wave), static_cast<int32_t>(s.wave.samplesPerSec)};
        ZR_TRACE_AT("audio type %d rate %d\n", s.audioFormat.type, s.audioFormat.sampleRate);
    }
    if (s.videoStream.type != avi::kVids)
        return;
    int32_t code = kCodecNone, bits = 0;
    if (s.videoStream.handler == 0 && s.bitmap.bitCount == 15) {
        code = kCodecRgb15;
        bits = 16;
    } else if (s.videoStream.handler == 0 && s.bitmap.bitCount == 24) {
        code = kCodecRgb24;
        bits = 24;
    } else if (s.videoStream.handler == avi::kMjpg) {
        code = kCodecMjpeg;
    }
    const int32_t w = s.bitmap.width, h = s.bitmap.height;
    // A picture no display shows is taken as no video, not as a buffer to allocate.
    if (code == kCodecNone || w <= 0 || h <= 0 || w > kMaxDimension || h > kMaxDimension)
        return;
    s.videoFormat = {code, w, h, w * bits / 8};
    ZR_TRACE_AT("video code %d %dx%d\n", code, w, h);
}

bool AVIDec::ReadAt(int64_t pos, void* buffer, int64_t n)
{
    return m_file->Seek(pos, FileIOInstance::kFromStart) == pos && m_file->Read(buffer, n) == n;
}
