/*
 * Computes where the parts of a card lie and builds the sectors that describe them, as plain
 * values and buffers without touching a device. ComputeVolume comes first: it turns the card's
 * size into a ZrfsVolume, and the builders for the recording volume's boot sector, FAT, file table
 * and info sector draw on that one result, so their numbers agree. SlotCluster ties the FAT chains
 * to the file table's first clusters. Reading goes the other way, from a boot sector's bytes to
 * its form and data start.
 */
#include "storage/ZrfsCardLayout.h"

#include <cstdio>
#include <cstring>

namespace zrfs {

namespace {

struct GeometryRow {
    uint32_t upTo;
    Geometry geometry;
};

// Rows must stay in ascending order, because GeometryFor takes the first whose inclusive limit
// fits: 0x8000 sectors get 16 sectors per track and 4 heads, 0x8001 get 16 and 8.
constexpr GeometryRow kGeometryRows[] = {
    {0x1000, {16, 2}},    {0x8000, {16, 4}},    {0x10000, {16, 8}},   {0x20000, {32, 8}},    {0x80000, {32, 16}},
    {0x100000, {63, 16}}, {0x200000, {63, 33}}, {0x400000, {63, 66}}, {0x800000, {63, 132}}, {0x4000000, {32, 128}},
};

constexpr uint8_t kBootSignature[2] = {0x55, 0xAA};

template <size_t N>
void CopyText(char (&field)[N], const char* text)
{
    // Copies exactly N bytes and no terminator, so the text must be padded to the field's full
    // width.
    std::memcpy(field, text, N);
}

Fat16BootSector BuildFat16BootSector(uint32_t cardSectors)
{
    Fat16BootSector b{};
    const uint8_t jump[3] = {0xEB, 0x3C, 0x90};
    std::memcpy(b.jump, jump, 3);
    CopyText(b.oem, "ZR MEDIA");
    b.bytesPerSector = 512;
    b.sectorsPerCluster = 32;
    b.reservedSectors = 4;
    b.fatCount = 2;
    b.rootEntries = 512;
    b.media = 0xF8;
    b.fatSize16 = 30;
    b.sectorsPerTrack = 63;
    b.heads = 255;
    b.totalSectors32 = cardSectors;
    b.bootSignature = 0x29;
    CopyText(b.label, "ZRFSFATDISK");
    CopyText(b.fsType, "FAT16   ");
    std::memcpy(b.signature, kBootSignature, 2);
    return b;
}

}  // namespace

std::optional<Geometry> GeometryFor(uint64_t sectors)
{
    for (const GeometryRow& row : kGeometryRows)
        if (sectors <= row.upTo)
            return row.geometry;
    return std::nullopt;
}

std::optional<ZrfsVolume> ComputeVolume(uint64_t cardSectors)
{
    // Keeps the unsigned subtraction below from wrapping.
    if (cardSectors <= kVolumeStartSector)
        return std::nullopt;
    const uint64_t s = cardSectors - kVolumeStartSector;
    const std::optional<Geometry> g = GeometryFor(s);
    if (!g)
        return std::nullopt;
    ZrfsVolume v{};
    v.sectors = static_cast<uint32_t>(s);
    v.geometry = *g;
    // A volume smaller than one cylinder gives 0 here, hence T = 0, and fails the size check
    // further down.
    const uint32_t cylinders = v.sectors / g->heads / g->sectorsPerTrack;
    v.totalSectors = cylinders * g->heads * g->sectorsPerTrack;
    // One 32-bit entry per 64-sector cluster, 4096 bits to a sector, plus one sector for the
    // remainder. An 8 GiB card has S = T = 16515072: 258048 clusters fill 2016 sectors, so F is
    // 2017.
    v.fatSectors = (((v.totalSectors / 64) * 32) >> 12) + 1;
    const uint32_t x = 7 + v.fatSectors;
    // Pads R so that R + F is a multiple of 64, while R stays at least 8 to hold volume sectors 0
    // to 7. With F = 2017, x is 2024, x % 64 is 40 and R is 31, which puts cluster 2 at volume
    // sector 2048.
    v.reserved = 7 + 64 - (x % 64) + (x < 128 ? 64 : 0);
    const uint64_t systemSectors = uint64_t(v.reserved) + v.fatSectors;
    // At least the system cluster must fit behind the reserved sectors and the FAT.
    if (v.totalSectors < systemSectors + kSectorsPerCluster)
        return std::nullopt;
    v.dataStart = kVolumeStart + static_cast<int64_t>(systemSectors) * kSectorSize;
    // The check above leaves at least one cluster, so C - 1 cannot wrap. In the 8 GiB example C is
    // (16515072 - 2048) / 64 = 258016, which gives 62 slots.
    v.clusters = static_cast<uint32_t>((v.totalSectors - systemSectors) / kSectorsPerCluster);
    // Cluster 2 holds the system sectors, so the slots share the other C - 1 clusters;
    // C / 4096 would let the last slot run one cluster past the volume's end when C is
    // a multiple of 4096.
    v.slots = (v.clusters - 1) / kClustersPerSlot;
    return v;
}

bool CardSizeAccepted(uint64_t cardSectors) { return cardSectors > kMinCardSectorsExclusive; }

// Slots count from 1 and lie back to back after the system cluster: slot 1 starts at cluster 3,
// slot 2 at 4099. Passing 0 would wrap.
uint32_t SlotCluster(uint32_t k) { return 3 + kClustersPerSlot * (k - 1); }

int64_t ClusterStart(int64_t dataStart, uint32_t cluster)
{
    if (cluster < 2)
        return -1;
    // Widened before multiplying, since byte offsets exceed 32 bits on larger cards.
    return dataStart + int64_t(cluster - 2) * kClusterSize;
}

int64_t SlotStart(const ZrfsVolume& volume, uint32_t k) { return ClusterStart(volume.dataStart, SlotCluster(k)); }

uint32_t FirstCluster(const DirFileEntry& entry) { return uint32_t(entry.clusterHigh) << 16 | entry.clusterLow; }

BootForm ClassifyBootSector(const uint8_t* sector, std::initializer_list<const char*> fat32Types)
{
    // Compares just the given text's length, so "ZRFS " matches although the marker bytes follow
    // it in the same field.
    auto textAt = [sector](size_t offset, const char* text) {
        return std::memcmp(sector + offset, text, std::strlen(text)) == 0;
    };
    if (textAt(offsetof(Fat16BootSector, fsType), "FAT12") || textAt(offsetof(Fat16BootSector, fsType), "FAT16"))
        return BootForm::kFat16;
    for (const char* type : fat32Types)
        if (textAt(offsetof(VolumeBootSector, fsType), type))
            return BootForm::kFat32;
    return BootForm::kUnknown;
}

int64_t DataStartFromBootSector(const uint8_t* sector, bool fat16Type)
{
    VolumeBootSector b;
    std::memcpy(&b, sector, sizeof b);
    if (b.bytesPerSector != kSectorSize)
        return -1;
    uint64_t fatSize = b.fatSize16;
    if (!fat16Type) {
        if (b.fatSize32 > 0xFFFFF)
            return -1;
        fatSize = b.fatSize32;
    }
    // Computed in 64 bits from the fields BuildVolumeBootSector writes: R = 31 and one FAT of 2017
    // sectors give 2048 sectors, so D is 0x8100000, the same as ComputeVolume's.
    const uint64_t area = (b.reservedSectors + uint64_t(b.fatCount) * fatSize) * kSectorSize;
    if (area == 0)
        return -1;
    return kVolumeStart + static_cast<int64_t>(area);
}

std::vector<uint8_t> BuildFat16Area(uint32_t cardSectors)
{
    std::vector<uint8_t> area(kFat16AreaSize, 0);
    const Fat16BootSector boot = BuildFat16BootSector(cardSectors);
    std::memcpy(area.data(), &boot, sizeof boot);
    const uint8_t fatHead[4] = {0xF8, 0xFF, 0xFF, 0xFF};
    // These sector numbers follow from the boot sector: 4 reserved, then two FATs of 30 sectors,
    // at 4 and 34, then the root directory at 64. Its 512 entries of 32 bytes fill sectors 64 to
    // 95, so changing one field means moving these offsets too.
    std::memcpy(&area[4 * 512], fatHead, 4);   // first FAT
    std::memcpy(&area[34 * 512], fatHead, 4);  // second FAT
    // The root directory's volume-label entry repeats the boot sector's label.
    std::memcpy(&area[64 * 512], boot.label, sizeof boot.label);
    area[64 * 512 + 11] = 0x08;
    return area;
}

VolumeBootSector BuildVolumeBootSector(const ZrfsVolume& volume)
{
    VolumeBootSector b{};
    b.jump[0] = 0xE9;
    b.bytesPerSector = 512;
    b.sectorsPerCluster = kSectorsPerCluster;
    // Cannot be cut off: R is at most 135.
    b.reservedSectors = static_cast<uint16_t>(volume.reserved);
    b.fatCount = 1;
    b.media = 0xF8;
    b.sectorsPerTrack = volume.geometry.sectorsPerTrack;
    b.heads = volume.geometry.heads;
    b.totalSectors32 = volume.totalSectors;
    b.fatSize32 = volume.fatSectors;
    b.rootCluster = 2;
    b.fsInfoSector = 1;
    b.backupBootSector = 6;
    b.bootSignature = 0x29;
    b.volumeId = 0x12345678;
    std::memcpy(b.label, "NO NAME\0\0\0\0", sizeof b.label);
    const uint8_t type[8] = {'Z', 'R', 'F', 'S', ' ', ' ', 0xB2, 0x02};
    std::memcpy(b.fsType, type, sizeof type);
    std::memcpy(b.signature, kBootSignature, 2);
    return b;
}

FsInfoSector BuildFsInfoSector()
{
    FsInfoSector f{};
    f.leadSignature = 0x41615252;
    f.structSignature = 0x61417272;
    f.freeCount = 0xFFFFFFFF;
    f.nextFree = 2;
    std::memcpy(f.signature, kBootSignature, 2);
    return f;
}

std::vector<uint32_t> BuildFatPrefix(const ZrfsVolume& volume)
{
    const uint32_t used = 3 + kClustersPerSlot * volume.slots;  // clusters 0 .. used-1
    std::vector<uint32_t> fat(used, 0);
    fat[0] = 0x0FFFFFF8;
    fat[1] = kFatEnd;
    fat[2] = kFatEnd;
    for (uint32_t k = 1; k <= volume.slots; ++k) {
        const uint32_t first = SlotCluster(k);
        // Links the slot's clusters in one unbroken run: for slot 1, entries 3 to 4097 point to
        // the next cluster and 4098 ends the chain.
        for (uint32_t c = first; c < first + kClustersPerSlot - 1; ++c)
            fat[c] = c + 1;
        fat[first + kClustersPerSlot - 1] = kFatEnd;
    }
    return fat;
}

std::array<DirFileEntry, kFileTableEntries> BuildFileTable(const ZrfsVolume& volume)
{
    std::array<DirFileEntry, kFileTableEntries> table{};
    // Stops at 255 files, so the last table entry stays zero; entries without a slot stay zero as
    // well.
    for (uint32_t k = 1; k <= volume.slots && k < kFileTableEntries; ++k) {
        DirFileEntry& e = table[k - 1];
        char name[9];
        std::snprintf(name, sizeof name, "PICT%04u", k);
        // Takes the eight name characters and leaves snprintf's terminator behind.
        std::memcpy(e.name, name, sizeof e.name);
        std::memcpy(e.ext, "AVI", sizeof e.ext);
        e.attribute = kAttrArchive;
        const uint32_t cluster = SlotCluster(k);
        // The halves matter from slot 17 on: its first cluster, 65539, is stored as high 1, low 3.
        // FirstCluster joins them again.
        e.clusterHigh = static_cast<uint16_t>(cluster >> 16);
        e.clusterLow = static_cast<uint16_t>(cluster & 0xFFFF);
        e.size = static_cast<uint32_t>(kSlotSize);
    }
    return table;
}

InfoSector BuildInfoSector(const ZrfsVolume& volume)
{
    InfoSector info{};
    info.tag[0] = 'Z';
    info.tag[1] = 'R';
    // This is S before it is cut down to whole cylinders, not the T of the boot sector.
    info.volumeSectors = volume.sectors;
    info.signature[0] = 0xAA;
    info.signature[1] = 0x55;
    return info;
}

}  // namespace zrfs
