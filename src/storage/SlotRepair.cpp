#include "storage/SlotRepair.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Trace.h"
#include "storage/LittleEndian.h"
#include "storage/RepairIndex.h"
#include "storage/ZrfsCardLayout.h"

namespace {

constexpr int64_t kSector = zrfs::kSectorSize;
// Chunks and index must end before the first side block.
constexpr int64_t kDataEnd = zrfs::kIqBlock;
constexpr int64_t kSideBlocks[] = {zrfs::kGSensorBlock, zrfs::kGpsBlock};
constexpr uint32_t kSideMagic[] = {zrfs::kGSensorMagic, zrfs::kGpsMagic};

using le::Read;
using le::Write;

void Index(RepairIndex& index, const std::vector<AVIINDEX_ENTRY>& chunks)
{
    for (const AVIINDEX_ENTRY& chunk : chunks) {
        if (chunk.chunkId == avi::kVideoDc)
            index.AddVideo(chunk.offset, chunk.size);
        else
            index.AddAudio(chunk.offset, chunk.size);
    }
    index.Finish();
}

}  // namespace

SlotRepair::SlotRepair(CardJobVolume& volume, int64_t slot, int framesPerSecond, std::function<bool()> keepGoing)
    : m_volume(volume), m_slot(slot), m_fps(framesPerSecond), m_keepGoing(std::move(keepGoing))
{
}

SlotRepair::Result SlotRepair::Run()
{
    uint8_t header[kSector];
    if (!m_volume.ReadAt(m_slot, header, kSector))
        return Result::kFailed;
    if (Read<uint32_t>(header, 0) != avi::kRiff)
        return Result::kNotARecording;
    std::vector<AVIINDEX_ENTRY> chunks;
    const int64_t end = Walk(chunks);
    if (m_stopped)
        return Result::kStopped;
    if (end < 0)
        return Result::kFailed;
    // The index is built only once its room is known, so that the padding of a
    // header's frame rate is never held past what fits before the side data.
    RepairIndex index(m_fps, size_t((kDataEnd - end - 8) / 16));
    Index(index, chunks);
    m_indexPeak = index.PeakHeld();
    m_volume.Allow(m_slot, m_slot + kDataEnd);
    if (!WriteIndex(index, end) || !WriteHeader(header, index, end))
        return Result::kFailed;
    m_videoFrames = index.VideoEntries();
    m_volume.Allow(m_slot, m_slot + zrfs::kSlotSize);
    return ClearDamagedSideBlocks() ? Result::kRepaired : Result::kFailed;
}

// Each chunk head starts a sector. The walk ends at the first sector that holds
// no video or audio chunk head, or at a chunk that would leave no sector for the
// index before the side data. So `chunks` holds at most one entry a sector.
int64_t SlotRepair::Walk(std::vector<AVIINDEX_ENTRY>& chunks)
{
    uint8_t sector[kSector];
    int64_t at = zrfs::kFirstChunk;
    while (at + 2 * kSector <= kDataEnd) {
        if (!m_keepGoing()) {
            m_stopped = true;
            return -1;
        }
        if (!m_volume.ReadAt(m_slot + at, sector, kSector))
            return -1;
        const uint32_t id = Read<uint32_t>(sector, 0);
        const int64_t size = Read<uint32_t>(sector, 4);
        const int64_t stride = (size + 8 + kSector - 1) / kSector * kSector;
        if (id != avi::kVideoDc && id != avi::kAudioWb) {
            platform::Trace("Not Find AVI_HEADER_VIDEO AND AVI_HEADER_AUDIO\n");
            break;
        }
        if (stride > kDataEnd - kSector - at)
            break;
        chunks.push_back({id, 0, uint32_t(at - zrfs::kMovieType), uint32_t(size)});
        at += stride;
    }
    return at;
}

// "idx1" starts the sector after the last chunk, its entries follow at once,
// and the rest of its last sector is zero.
bool SlotRepair::WriteIndex(const RepairIndex& index, int64_t end)
{
    const auto& entries = index.Entries();
    const size_t bytes = 8 + entries.size() * sizeof(AVIINDEX_ENTRY);
    std::vector<uint8_t> out((bytes + kSector - 1) / kSector * kSector, 0);
    Write(out.data(), 0, avi::kIdx1);
    Write(out.data(), 4, uint32_t(entries.size() * sizeof(AVIINDEX_ENTRY)));
    if (!entries.empty())
        std::memcpy(out.data() + 8, entries.data(), entries.size() * sizeof(AVIINDEX_ENTRY));
    return m_volume.WriteAt(m_slot + end, out.data(), int64_t(out.size()));
}

// The movie list and the RIFF form are sized to the walked chunks, so that a
// damaged size field cannot send a reader past them.
bool SlotRepair::WriteHeader(uint8_t* header, const RepairIndex& index, int64_t end)
{
    const uint32_t frames = index.VideoEntries();
    const auto indexBytes = uint32_t(index.Entries().size() * sizeof(AVIINDEX_ENTRY));
    auto h = Read<zrfs::SlotHeader>(header, 0);
    h.file.riff.head.size = uint32_t(end + indexBytes);
    h.file.avih.totalFrames = frames;
    h.video.strh.length = frames;
    h.frameMark = frames / 30 * 32;
    h.movie = {{avi::kList, uint32_t(end - zrfs::kMovieType)}, avi::kMovi};
    Write(header, 0, h);
    return m_volume.WriteAt(m_slot, header, kSector);
}

// A G-sensor or GPS block that does not hold a whole record set in its place
// is cleared; an intact one is kept, since the walk never touches its data.
bool SlotRepair::ClearDamagedSideBlocks()
{
    static const std::vector<uint8_t> zeros(zrfs::kSideBlockSize, 0);
    uint8_t sector[kSector];
    for (size_t i = 0; i < std::size(kSideBlocks); ++i) {
        if (!m_volume.ReadAt(m_slot + kSideBlocks[i], sector, kSector))
            return false;
        const uint32_t size = Read<uint32_t>(sector, 4);
        const bool intact = Read<uint32_t>(sector, 0) == kSideMagic[i] && size <= zrfs::kSideBlockSize - 8;
        const bool empty = std::all_of(sector, sector + kSector, [](uint8_t b) { return b == 0; });
        if (!intact && !empty && !m_volume.WriteAt(m_slot + kSideBlocks[i], zeros.data(), zrfs::kSideBlockSize))
            return false;
    }
    return true;
}
