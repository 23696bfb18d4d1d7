#pragma once
// Writes sparse card images in the camera's layout, as a full format leaves the
// card, with a file table and a lock map; the slots' recordings come separately.
#include <cstdint>
#include <map>
#include <string>

#include "storage/ZrTime.h"

namespace zrcam {

struct CardImageOptions {
    uint64_t bytes = 4ull << 30;       // the card's size, cut down to whole sectors
    std::map<int, uint8_t> lockFlags;  // by file-table position: the pair's flag byte
    std::map<int, ZrTime> times;       // by file-table position: the recording time
    // Lists all 256 table entries (the ones past the last slot share its slots), as
    // no formatted card does, for measuring a full table.
    bool fullTable = false;
    // The card's password, stored as the camera stores it; empty: none.
    std::u16string password;
};

// Opens `path` for writing, emptied, when it is new or a regular file: the
// descriptor; -EINVAL for anything else (a device is never written), or -errno.
int CreateRegularFile(const std::string& path);

// Writes the image at `path` (a new or regular file, never a device); 0, -EINVAL
// when the size has no layout, or -errno.
int WriteCardImage(const std::string& path, const CardImageOptions& options);

}  // namespace zrcam
