#pragma once
// A card recording as the card source lists it: its file-table entry, rewritten
// in place by the scan from the recording's header sector and the lock map.
#include <cstdint>

#include "storage/ZrTime.h"

#pragma pack(push, 1)
struct FileEntry {
    char mark;              // [0x00] 'P'
    uint8_t zero[10];       // [0x01] zero
    uint8_t resolution;     // [0x0B] resolution code of the header's width and height
    uint8_t tablePosition;  // [0x0C] the entry's position in the file table (0-based)
    uint8_t fps;            // [0x0D] frames per second
    ZrTime time;            // [0x0E] recording time
    uint16_t clusterHigh;   // [0x14] first cluster, high half (as in the table)
    uint8_t lock;           // [0x16] flag byte of the entry's lock pair
    uint8_t noFrames;       // [0x17] 1 when the recording has no frames
    uint8_t group;          // [0x18] group key
    uint8_t byte25;         // [0x19] as in the table
    uint16_t clusterLow;    // [0x1A] first cluster, low half
    uint32_t totalFrames;   // [0x1C] frames in the recording
};
#pragma pack(pop)
static_assert(sizeof(FileEntry) == 32);

inline uint32_t FirstCluster(const FileEntry& entry) { return uint32_t{entry.clusterHigh} << 16 | entry.clusterLow; }
