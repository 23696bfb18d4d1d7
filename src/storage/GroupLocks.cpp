#include "storage/GroupLocks.h"

#include "platform/Trace.h"
#include "storage/GroupCursor.h"

bool ClearGroupLocks(zrfs::LockMap& map, const SaveJobRecord* records, int count, const std::vector<FileEntry*>& list)
{
    constexpr int kPositions = zrfs::kFileTableEntries;
    bool changed = false;
    for (int i = 0; records && i < count; ++i) {
        const int first = records[i].entry;
        if (first < 0 || first >= kPositions || (map.pairs[first].flags & zrfs::kLockBits) == 0)
            continue;
        // The group's own recordings, wherever the camera put them: a group that
        // wrapped round the card's slots, or one that went round a locked
        // recording of another group, is not a run of table positions.
        const std::vector<FileEntry*> run = ChooseRecordings(records[i], list);
        if (run.empty())
            platform::Trace("ClearGroupLocks: record %d does not match the card's list\n", i);
        for (const FileEntry* entry : run) {
            uint8_t& flags = map.pairs[entry->tablePosition].flags;
            changed |= flags != 0;
            flags = 0;
        }
    }
    return changed;
}
