#pragma once
// One recording of the media player's list: the recording-info record's bytes
// 4-35 with the list's overrides, then where the recording is found.
#include <cstdint>
#include <string>

#include "storage/SideData.h"
#include "storage/ZrTime.h"

#pragma pack(push, 1)
struct ZRFileHead {
    uint8_t listEntry[11];  // [0x00]
    uint8_t resolution;     // [0x0B] ResolutionCode
    uint8_t tablePosition;  // [0x0C] card: the file-table position; disk: header byte 16
    uint8_t fps;            // [0x0D]
    ZrTime time;            // [0x0E] recording time, the sort key
    uint16_t sizeMiB;       // [0x14] disk files: the file's size in MiB
    uint8_t lock;           // [0x16] card: the lock flags; disk: 0
    uint8_t noFrames;       // [0x17]
    uint16_t group;         // [0x18] group key; 0 for files from a folder or a path list
    uint16_t clusterLow;    // [0x1A]
    uint32_t totalFrames;   // [0x1C]
};
#pragma pack(pop)
static_assert(sizeof(ZRFileHead) == 32, "ZRFileHead is 32 bytes");
static_assert(sizeof(ZRFileHead) == sizeof(ZRAviHeader) - 4, "ZRFileHead is the record without its tag");

struct ZRFileInfo : ZRFileHead {
    std::string path;       // the disk file's full path, or the card file's name
    int32_t entrySize = 0;  // card: the file-table entry's size field; a single disk file: MiB
    int32_t reserved = 0;
};

// The entry made of `header`'s bytes 4-35 and `path`.
ZRFileInfo MakeFileInfo(const ZRAviHeader& header, std::string path);
#include <vector>

// Sorts by recording time, ascending; entries of equal time keep their order.
void SortByTime(std::vector<ZRFileInfo>& files);
// Gathers the entries of each group key behind the first entry with that key,
// keeping list order inside each group.
void GroupRecordings(std::vector<ZRFileInfo>& files);
