/*
 * Reads side data from fixed places in a recording's slot. GPS, G-sensor and IQ data come through
 * ReadBlock, which checks the magic and size before copying the payload into a malloc buffer the
 * caller frees. ReadRecordInfo instead assembles its record from separate header fields and asks
 * UsedMiB for the extent. All of them reach the card through ReadAt, which moves the file position
 * shared with AVIDec.
 */
#include "storage/ZRCardAVICodec.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Trace.h"
#include "storage/LittleEndian.h"
#include "storage/ZrfsCardLayout.h"

namespace {

constexpr int64_t kSector = zrfs::kSectorSize;
// The index head lies 8 bytes into the sector at 500 + M, its entries from 16.
constexpr int64_t kFirstEntryInSector = 16;

int64_t RoundUpToSector(int64_t n) { return (n + kSector - 1) / kSector * kSector; }

}  // namespace

// Succeeds only when all n bytes arrive; a short read counts as failure, though the buffer may
// already be partly filled.
bool ZRCardAVICodec::ReadAt(int64_t pos, void* buffer, int64_t n)
{
    FileIOInstance* f = File();
    return AVIDec::IsOpen() && f->IsOpen() && f->Seek(pos, FileIOInstance::kFromStart) == pos &&
           f->Read(buffer, n) == n;
}

uint8_t* ZRCardAVICodec::ReadBlock(int64_t offset, uint32_t magic, uint32_t headSize, uint32_t* size)
{
    *size = 0;
    uint8_t sector[kSector];
    if (!ReadAt(offset, sector, kSector))
        return nullptr;
    const auto found = le::Read<uint32_t>(sector, 0);
    const auto payloadSize = le::Read<uint32_t>(sector, 4);
    // Each block has 32 KiB before the next one begins: a larger size is damage.
    if (found != magic || payloadSize == 0 || payloadSize > zrfs::kSideBlockSize - headSize)
        return nullptr;
    // Whole sectors are read, head included: 1600 payload bytes behind an 8-byte head make 1608,
    // rounded up to 2048.
    const int64_t span = RoundUpToSector(headSize + int64_t{payloadSize});
    std::vector<uint8_t> sectors(static_cast<size_t>(span));
    if (!ReadAt(offset, sectors.data(), span))
        return nullptr;
    auto* payload = static_cast<uint8_t*>(std::malloc(payloadSize));
    if (!payload)
        return nullptr;
    std::memcpy(payload, sectors.data() + headSize, payloadSize);
    *size = payloadSize;
    return payload;
}

GpsRecord* ZRCardAVICodec::ReadGpsData(uint32_t* size)
{
    return reinterpret_cast<GpsRecord*>(ReadBlock(zrfs::kGpsBlock, zrfs::kGpsMagic, 8, size));
}

GSensorSample* ZRCardAVICodec::ReadGSensorData(uint32_t* size, GSensorHeader* header)
{
    uint8_t* samples = ReadBlock(zrfs::kGSensorBlock, zrfs::kGSensorMagic, 8, size);
    // Without samples the caller's header stays untouched. The gains come from the slot's header,
    // not from the block, and failing to read them is only traced: the samples are still returned.
    if (samples && header) {
        header->size = *size;
        uint8_t gains[3] = {};
        if (!ReadAt(zrfs::kHeaderGains, gains, 3))
            ZR_TRACE_AT("ZRCardAVICodec::ReadGSensorData - Read AVI_GSENSOR_XYZ_ADDR failed \n");
        header->gainX = gains[0];
        header->gainY = gains[1];
        header->gainZ = gains[2];
    }
    return reinterpret_cast<GSensorSample*>(samples);
}

uint8_t* ZRCardAVICodec::ReadIQData(uint32_t* size, IqHeader* header)
{
    uint8_t* payload = ReadBlock(zrfs::kIqBlock, zrfs::kIqMagic, 12, size);
    // The 12 bytes skipped as the block's head are exactly an IqHeader, so they are read again
    // from the block's start; a failure here does not discard the payload.
    if (payload && header && !ReadAt(zrfs::kIqBlock, header, sizeof *header))
        ZR_TRACE_AT("ZRCardAVICodec::ReadIQData - Read IQ header failed \n");
    return payload;
}

ZRAviHeader* ZRCardAVICodec::ReadRecordInfo(uint32_t* size)
{
    *size = 0;
    // Zeroed memory matters because fields not set below, such as tag, listEntry and lock, must
    // read as 0.
    auto* info = static_cast<ZRAviHeader*>(std::calloc(1, sizeof(ZRAviHeader)));
    if (!info)
        return nullptr;
    uint32_t totalFrames = 0, width = 0, height = 0;
    uint8_t fps = 0, group = 0;
    ZrTime time{};
    // One failed read rejects the whole record, whereas an unknown extent from UsedMiB merely
    // leaves usedMiB at 0.
    const bool read = ReadAt(zrfs::kHeaderTime, &time, sizeof time) && ReadAt(zrfs::kHeaderFps, &fps, 1) &&
                      ReadAt(zrfs::kHeaderTotalFrames, &totalFrames, 4) && ReadAt(zrfs::kHeaderWidth, &width, 4) &&
                      ReadAt(zrfs::kHeaderHeight, &height, 4) && ReadAt(zrfs::kHeaderGroup, &group, 1);
    if (!read) {
        std::free(info);
        return nullptr;
    }
    info->time = time;
    info->fps = fps;
    info->totalFrames = totalFrames;
    info->group = group;
    info->resolution = ResolutionCode(width, height);
    info->noFrames = totalFrames == 0 ? 1 : 0;
    info->usedMiB = UsedMiB(totalFrames);
    *size = sizeof(ZRAviHeader);
    return info;
}

// How far into its slot the recording reaches, from the index's next-to-last
// entry; 0 when the index cannot tell (none, too large for the frames, unreadable).
uint16_t ZRCardAVICodec::UsedMiB(uint32_t totalFrames)
{
    uint32_t movieSize = 0;
    uint8_t sector[kSector];
    if (totalFrames == 0 || !ReadAt(zrfs::kHeaderMovieSize, &movieSize, 4) ||
        !ReadAt(zrfs::kMovieList + int64_t{movieSize}, sector, kSector))
        return 0;
    const auto indexSize = le::Read<uint32_t>(sector, 12);
    // Three or more entries per frame is taken as damage: 900 frames allow fewer than 2700
    // entries. Below 32 bytes there is no next-to-last entry to use.
    if (uint64_t{indexSize} / 16 >= uint64_t{totalFrames} * 3 || indexSize < 32)
        return 0;
    // The added sector keeps span above indexSize, even when that is a multiple of 512.
    const int64_t span = (int64_t{indexSize} / kSector + 1) * kSector;
    if (zrfs::kMovieList + int64_t{movieSize} + span > zrfs::kSlotSize)
        return 0;  // an index that would run past the slot is damage
    std::vector<uint8_t> entries(static_cast<size_t>(span));
    if (!ReadAt(zrfs::kMovieList + int64_t{movieSize}, entries.data(), span))
        return 0;
    // Entries start at 16, so an index of 320 bytes has its last of 20 entries at 320 and the
    // next-to-last at 304.
    const int64_t at = int64_t{indexSize} / 16 * 16 - 16;
    if (at < kFirstEntryInSector || at + 16 > span)
        return 0;
    const auto entry = le::Read<AVIINDEX_ENTRY>(entries.data(), size_t(at));
    // Summed in 64 bits and rounded down to whole MiB: offset 10000000 and size 50000 give
    // 10116048, so 9.
    return uint16_t((uint64_t{entry.offset} + entry.size + 66048) >> 20);
}
