#pragma once
// The camera's card layout: a FAT16 volume at byte 0, two firmware slots, and from
// 128 MiB a FAT32-form recording volume ("ZRFS") with a fixed file table, a lock
// map, an info and a settings sector, and one 128 MiB slot per recording.
// All numbers little-endian; a sector is 512 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "storage/AviFormat.h"
#include "storage/ZrTime.h"

namespace zrfs {

inline constexpr int64_t kSectorSize = 512;
inline constexpr int64_t kVolumeStart = 0x8000000;  // card byte of the recording volume
inline constexpr uint32_t kVolumeStartSector = 0x40000;
inline constexpr int64_t kFirmwareSlot1 = 0x7800000;
inline constexpr int64_t kFirmwareSlot2 = 0x7D00000;
inline constexpr int64_t kClusterSize = 0x8000;  // 64 sectors
inline constexpr uint32_t kSectorsPerCluster = 64;
inline constexpr uint32_t kClustersPerSlot = 4096;
inline constexpr int64_t kSlotSize = 0x8000000;  // 128 MiB
inline constexpr int kFileTableEntries = 256;
inline constexpr int64_t kFileTableSize = 0x2000;
inline constexpr int64_t kLockMapOffset = 0x2000;  // from the data start
inline constexpr int64_t kInfoSectorOffset = 0x2200;
inline constexpr int64_t kSettingsSectorOffset = 0x2400;
inline constexpr int64_t kFat16AreaSize = 49152;          // 96 sectors
inline constexpr uint32_t kMaxVolumeSectors = 0x4000000;  // 32 GiB
// Cards of at most 2 GiB are refused by every operation that checks the size.
inline constexpr uint64_t kMinCardSectorsExclusive = 0x400000;
inline constexpr uint8_t kAttrArchive = 0x20;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrSkip = 0x80;
inline constexpr uint8_t kLockBits = 0x02 | 0x08;
inline constexpr uint32_t kFatEnd = 0x0FFFFFFF;

// A recording slot, from its start: the header sector, the chunks from 512 with
// the index after them, then three side blocks that end the slot.
inline constexpr int64_t kMovieList = 500;  // "LIST" size "movi"; the size is the index's place from here
inline constexpr int64_t kMovieType = 508;  // index offsets count from the movie list's type
inline constexpr int64_t kFirstChunk = 512;
inline constexpr int64_t kIqBlock = 0x7FE8000;  // chunks and index end before it
inline constexpr int64_t kGSensorBlock = 0x7FF0000;
inline constexpr int64_t kGpsBlock = 0x7FF8000;
inline constexpr int64_t kSideBlockSize = 0x8000;
inline constexpr uint32_t kIqMagic = FourCC("ZRIQ");
inline constexpr uint32_t kGSensorMagic = FourCC("ZRGS");
inline constexpr uint32_t kGpsMagic = FourCC("ZRGI");

#pragma pack(push, 1)

// Boot sector of the FAT16 volume at card byte 0.
struct Fat16BootSector {
    uint8_t jump[3];            // [0x000] EB 3C 90
    char oem[8];                // [0x003] "ZR MEDIA"
    uint16_t bytesPerSector;    // [0x00B] 512
    uint8_t sectorsPerCluster;  // [0x00D] 32
    uint16_t reservedSectors;   // [0x00E] 4
    uint8_t fatCount;           // [0x010] 2
    uint16_t rootEntries;       // [0x011] 512
    uint16_t totalSectors16;    // [0x013] 0
    uint8_t media;              // [0x015] 0xF8
    uint16_t fatSize16;         // [0x016] 30
    uint16_t sectorsPerTrack;   // [0x018] 63
    uint16_t heads;             // [0x01A] 255
    uint32_t hiddenSectors;     // [0x01C] 0
    uint32_t totalSectors32;    // [0x020] the card's sectors
    uint8_t driveNumber;        // [0x024] 0
    uint8_t reserved1;          // [0x025] 0
    uint8_t bootSignature;      // [0x026] 0x29
    uint32_t volumeId;          // [0x027] 0
    char label[11];             // [0x02B] "ZRFSFATDISK": its first four bytes tag the card
    char fsType[8];             // [0x036] "FAT16   "
    uint8_t code[448];          // [0x03E] zero
    uint8_t signature[2];       // [0x1FE] 55 AA
};
static_assert(sizeof(Fat16BootSector) == 512);

// Boot sector of the recording volume at card byte 0x8000000.
struct VolumeBootSector {
    uint8_t jump[3];            // [0x000] E9 00 00
    uint8_t oem[8];             // [0x003] zero
    uint16_t bytesPerSector;    // [0x00B] 512
    uint8_t sectorsPerCluster;  // [0x00D] 64
    uint16_t reservedSectors;   // [0x00E] R
    uint8_t fatCount;           // [0x010] 1
    uint16_t rootEntries;       // [0x011] 0
    uint16_t totalSectors16;    // [0x013] 0
    uint8_t media;              // [0x015] 0xF8
    uint16_t fatSize16;         // [0x016] 0
    uint16_t sectorsPerTrack;   // [0x018] geometry
    uint16_t heads;             // [0x01A] geometry
    uint32_t hiddenSectors;     // [0x01C] 0
    uint32_t totalSectors32;    // [0x020] T
    uint32_t fatSize32;         // [0x024] F
    uint16_t extFlags;          // [0x028] 0
    uint16_t fsVersion;         // [0x02A] 0
    uint32_t rootCluster;       // [0x02C] 2
    uint16_t fsInfoSector;      // [0x030] 1
    uint16_t backupBootSector;  // [0x032] 6
    uint8_t reserved[12];       // [0x034] zero
    uint8_t driveNumber;        // [0x040] 0
    uint8_t reserved1;          // [0x041] 0
    uint8_t bootSignature;      // [0x042] 0x29
    uint32_t volumeId;          // [0x043] 0x12345678
    char label[11];             // [0x047] "NO NAME" and four zeros
    uint8_t fsType[8];          // [0x052] "ZRFS    "; [0x058] B2 02 is the format's marker
    uint8_t code[420];          // [0x05A] zero
    uint8_t signature[2];       // [0x1FE] 55 AA
};
static_assert(sizeof(VolumeBootSector) == 512);

// The header sector of a recording slot: an ordinary AVI header, then the
// camera's own fields inside a JUNK chunk up to the movie list.
struct SlotHeader {
    AviFileHead file;          // [0x000] total frames [0x030], width [0x040], height [0x044]
    AviVideoStreamList video;  // [0x058] its rate [0x084] is the frame rate
    AviAudioStreamList audio;  // [0x0CC]
    AviChunkHead junk;         // [0x128] "JUNK", 196
    uint8_t unused1[6];        // [0x130]
    ZrTime time;               // [0x136] recording time
    uint8_t unused2;           // [0x13C]
    uint8_t gains[3];          // [0x13D] G-sensor gains x, y, z
    uint8_t unused3;           // [0x140]
    uint8_t group;             // [0x141] group key
    uint8_t unused4[86];       // [0x142]
    uint32_t frameMark;        // [0x198] video frames / 30 * 32
    uint8_t unused5[88];       // [0x19C]
    AviListHead movie;         // [0x1F4] "LIST", index place from 500, "movi"
};
static_assert(sizeof(SlotHeader) == 512);
static_assert(offsetof(SlotHeader, movie) == kMovieList);
// The header fields that readers take one at a time.
inline constexpr int64_t kHeaderTotalFrames = offsetof(SlotHeader, file.avih.totalFrames);
inline constexpr int64_t kHeaderWidth = offsetof(SlotHeader, file.avih.width);
inline constexpr int64_t kHeaderHeight = offsetof(SlotHeader, file.avih.height);
inline constexpr int64_t kHeaderFps = offsetof(SlotHeader, video.strh.rate);  // its low byte
inline constexpr int64_t kHeaderTime = offsetof(SlotHeader, time);
inline constexpr int64_t kHeaderGains = offsetof(SlotHeader, gains);
inline constexpr int64_t kHeaderGroup = offsetof(SlotHeader, group);
inline constexpr int64_t kHeaderMovieSize = offsetof(SlotHeader, movie.head.size);

// FSInfo sector of FAT32 (volume sectors 1 and 7).
struct FsInfoSector {
    uint32_t leadSignature;    // [0x000] 0x41615252
    uint8_t reserved1[480];    // [0x004] zero
    uint32_t structSignature;  // [0x1E4] 0x61417272
    uint32_t freeCount;        // [0x1E8] 0xFFFFFFFF: not given
    uint32_t nextFree;         // [0x1EC] 2
    uint8_t reserved2[14];     // [0x1F0] zero
    uint8_t signature[2];      // [0x1FE] 55 AA
};
static_assert(sizeof(FsInfoSector) == 512);

// Entry of the file table; listed copies carry loader data in three places.
struct DirFileEntry {
    char name[8];           // [0x00] "PICT%04d"; the first byte also marks the entry
    char ext[3];            // [0x08] "AVI"
    uint8_t attribute;      // [0x0B] 0x20 on the card; listed: the lock-flag byte
    uint8_t tablePosition;  // [0x0C] 0 on the card; listed: the entry's file-table position
    uint8_t reserved13;     // [0x0D] 0
    ZrTime time;            // [0x0E] recording time, zero until recorded
    uint16_t clusterHigh;   // [0x14] first cluster, high 16 bits
    uint16_t reserved22;    // [0x16] 0
    uint16_t lockOther;     // [0x18] 0 on the card; listed: the lock pair's first byte
    uint16_t clusterLow;    // [0x1A] first cluster, low 16 bits
    uint32_t size;          // [0x1C] 0x8000000
};
static_assert(sizeof(DirFileEntry) == 32);

// Pair k belongs to file-table entry k.
struct LockPair {
    uint8_t other;  // [0] no meaning to the player
    uint8_t flags;  // [1] locked when 0x02 or 0x08 is set
};
static_assert(sizeof(LockPair) == 2);

struct LockMap {
    LockPair pairs[kFileTableEntries];  // [0x000]
};
static_assert(sizeof(LockMap) == 512);

// Read only by the camera.
struct InfoSector {
    char tag[2];             // [0x000] "ZR"
    uint32_t volumeSectors;  // [0x002] card sectors - 0x40000
    uint8_t signature[2];    // [0x006] AA 55
    uint8_t zero[504];       // [0x008]
};
static_assert(sizeof(InfoSector) == 512);

struct SettingsSector {
    char password[32];    // [0x000] MD5 as lower-case hex, all zero: no password
    uint8_t device1[8];   // [0x020] the camera's own settings
    char timeZoneMark;    // [0x028] 'U' when timeZone holds a zone
    int8_t timeZone;      // [0x029] hours from UTC
    uint8_t device2[7];   // [0x02A] the camera's own settings
    uint8_t unused[463];  // [0x031]
};
static_assert(sizeof(SettingsSector) == 512);

// Head of a firmware slot; the image follows at 512.
struct FirmwareSlotHeader {
    uint32_t checksum;  // [0x000] word sum of the image file
    uint32_t size;      // [0x004] image bytes, a multiple of 512
    uint8_t zero[504];  // [0x008]
};
static_assert(sizeof(FirmwareSlotHeader) == 512);

#pragma pack(pop)

struct Geometry {
    uint16_t sectorsPerTrack;
    uint16_t heads;
};

// The recording volume of a card, all of it derived from the card's size.
struct ZrfsVolume {
    uint32_t sectors;  // S = card sectors - 0x40000
    Geometry geometry;
    uint32_t totalSectors;  // T, S cut down to whole cylinders
    uint32_t fatSectors;    // F
    uint32_t reserved;      // R
    int64_t dataStart;      // D, card byte of cluster 2
    uint32_t clusters;      // C
    uint32_t slots;         // recording files
};

// The geometry row for a volume of `sectors`; none above 32 GiB.
std::optional<Geometry> GeometryFor(uint64_t sectors);
// The layout of a card of `cardSectors`; none when the card has no geometry or is
// too small to hold the volume's reserved sectors, FAT and system cluster.
std::optional<ZrfsVolume> ComputeVolume(uint64_t cardSectors);
// Whether the maintenance operations accept a card of this size (more than 2 GiB).
bool CardSizeAccepted(uint64_t cardSectors);

// Card byte of recording slot `k` (from 1) and its first cluster.
int64_t SlotStart(const ZrfsVolume& volume, uint32_t k);
uint32_t SlotCluster(uint32_t k);
// Card byte at which the file of an entry's first cluster begins; -1 below cluster 2.
int64_t ClusterStart(int64_t dataStart, uint32_t cluster);
uint32_t FirstCluster(const DirFileEntry& entry);

// Whether a sector ends in the boot signature 55 AA.
inline bool HasBootSignature(const uint8_t* sector) { return sector[510] == 0x55 && sector[511] == 0xAA; }

// The form a boot sector's type string gives: "FAT12" or "FAT16" where the
// FAT16 form keeps it ([0x036]), else one of `fat32Types` where the 32-bit form
// keeps it ([0x052]).
enum class BootForm { kUnknown, kFat16, kFat32 };
BootForm ClassifyBootSector(const uint8_t* sector, std::initializer_list<const char*> fat32Types);
// The 32-bit type strings that a recording volume's boot sector may carry.
inline constexpr std::initializer_list<const char*> kVolumeFat32Types = {"FAT32", "ZRFS ", "ZRFAT"};
// Whether the recording volume's boot sector carries the format's marker B2 02 (either byte).
inline bool HasFormatMarker(const uint8_t* sector) { return sector[88] == 0xB2 || sector[89] == 0x02; }

// D found from the 512-byte boot sector read at 0x8000000 (`fat16Type`: its type
// string says FAT12 or FAT16), or -1 when it is unusable
// (not 512 bytes per sector, a 32-bit FAT size above 0xFFFFF, a zero area).
int64_t DataStartFromBootSector(const uint8_t* sector, bool fat16Type);

// The sectors the layout writes, each built in full.
std::vector<uint8_t> BuildFat16Area(uint32_t cardSectors);
VolumeBootSector BuildVolumeBootSector(const ZrfsVolume& volume);
FsInfoSector BuildFsInfoSector();
// FAT entries 0 up to the last cluster in use; every later entry is zero.
std::vector<uint32_t> BuildFatPrefix(const ZrfsVolume& volume);
std::array<DirFileEntry, kFileTableEntries> BuildFileTable(const ZrfsVolume& volume);
InfoSector BuildInfoSector(const ZrfsVolume& volume);

}  // namespace zrfs
