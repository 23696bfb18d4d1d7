#include "storage/GroupLocks.h"

#include <algorithm>

bool ClearGroupLocks(zrfs::LockMap& map, const SaveJobRecord* records, int count)
{
    constexpr int kPositions = zrfs::kFileTableEntries;
    bool changed = false;
    for (int i = 0; records && i < count; ++i) {
        const int first = records[i].entry;
        if (first < 0 || first >= kPositions || (map.pairs[first].flags & zrfs::kLockBits) == 0)
            continue;
        const int run = std::clamp(records[i].count, 1, kPositions);
        for (int k = 0; k < run; ++k) {
            uint8_t& flags = map.pairs[(first + k) % kPositions].flags;
            changed |= flags != 0;
            flags = 0;
        }
    }
    return changed;
}
