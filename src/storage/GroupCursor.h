#pragma once
// Walks the recordings that one job record chooses from a job list: the first
// `first` entries are passed, then `count` are taken. Both counts are used up in
// the record as the walk goes, as the card jobs expect.
#include <cstddef>
#include <vector>

#include "storage/FileEntry.h"
#include "storage/SaveJobRecord.h"

class GroupCursor {
public:
    GroupCursor(SaveJobRecord& record, const std::vector<FileEntry*>& list) : m_record(record), m_list(list) {}

    // The next chosen entry; null once the record's count is used up or the list ends.
    FileEntry* Next();

private:
    SaveJobRecord& m_record;
    const std::vector<FileEntry*>& m_list;
    size_t m_at = 0;
};
