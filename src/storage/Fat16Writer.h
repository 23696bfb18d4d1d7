#pragma once
// Writes one file into the root directory of the small FAT16 volume at card byte
// 0, straight through the raw drive: nothing on the card is ever mounted.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/CStoReader.h"
#include "storage/FileIOInstance.h"

#pragma pack(push, 1)
// The FAT short directory entry.
struct Fat16DirEntry {
    char name[11];         // [0x00] 8.3 name, blank padded
    uint8_t attribute;     // [0x0B] 0x20 archive, 0x08 volume label, 0x0F long-name part
    uint8_t caseFlags;     // [0x0C] 0x08 base, 0x10 extension shown in lower case
    uint8_t createTenths;  // [0x0D]
    uint16_t createTime;   // [0x0E] DOS time
    uint16_t createDate;   // [0x10] DOS date
    uint16_t accessDate;   // [0x12]
    uint16_t clusterHigh;  // [0x14] 0 on FAT16
    uint16_t writeTime;    // [0x16]
    uint16_t writeDate;    // [0x18]
    uint16_t clusterLow;   // [0x1A] first cluster, 0 for an empty file
    uint32_t size;         // [0x1C] bytes
};
#pragma pack(pop)
static_assert(sizeof(Fat16DirEntry) == 32);

// The volume's shape, read from its boot sector, in sectors from card byte 0.
struct Fat16Shape {
    uint32_t fatStart;
    uint32_t fatSectors;
    uint32_t fatCount;
    uint32_t rootStart;
    uint32_t rootEntries;
    uint32_t dataSector;  // cluster 2
    uint32_t sectorsPerCluster;
    uint32_t clusters;  // usable data clusters, numbered from 2

    int64_t ClusterBytes() const { return int64_t(sectorsPerCluster) * 512; }
    // Bytes a file may have on an empty volume.
    int64_t Capacity() const { return int64_t(clusters) * ClusterBytes(); }
};

// The shape of the FAT16 boot sector `sector` (512 bytes) with its data area cut off
// at card byte `areaEnd`; none when the sector does not describe a usable FAT16 volume.
std::optional<Fat16Shape> ReadFat16Shape(const uint8_t* sector, int64_t areaEnd);

// The 8.3 name of `name` and its case flags. A name that does not fit 8.3 is
// shortened in the "~1" form, upper case.
void MakeShortName(const std::string& name, char (&shortName)[11], uint8_t& caseFlags);

class Fat16Writer {
public:
    // `device` is open for writing; the volume's data area ends at `areaEnd`.
    Fat16Writer(CStoReader& device, int64_t areaEnd) : m_device(device), m_areaEnd(areaEnd) {}

    // Writes all of `source` (open, read from its start) as `name`, replacing a file
    // of the same short name, stamped with the DOS date and time. False, with the
    // directory untouched, when the boot sector is unusable, the directory is full,
    // the file does not fit, or a transfer fails.
    bool WriteFile(const std::string& name, FileIOInstance& source, uint16_t dosDate, uint16_t dosTime);

private:
    bool ReadAt(int64_t offset, void* buffer, int64_t n);
    bool WriteAt(int64_t offset, const void* buffer, int64_t n);
    // Frees the chain from `first`; false when it leaves the volume or loops.
    bool FreeChain(uint16_t first);
    // The free clusters to hold `count` clusters, ascending; empty when too few.
    std::vector<uint16_t> Allocate(uint32_t count) const;
    bool WriteData(const std::vector<uint16_t>& clusters, FileIOInstance& source, int64_t size);
    bool WriteFats();

    CStoReader& m_device;
    int64_t m_areaEnd;
    Fat16Shape m_shape{};
    std::vector<uint16_t> m_fat;
};

// The DOS date and time of the local time `t`.
void DosDateTime(int64_t t, uint16_t& dosDate, uint16_t& dosTime);
