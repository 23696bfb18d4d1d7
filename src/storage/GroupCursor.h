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

// The recordings a record chooses, walked on a copy so the record keeps its
// counts. Empty when the run does not begin at the record's own table position
// ("entry"): the list is then not the one the record was made from, and a job
// must not act on whatever recordings stand at those places in it.
std::vector<FileEntry*> ChooseRecordings(SaveJobRecord record, const std::vector<FileEntry*>& list);

// True when every record's run begins at its own table position.
bool RecordsMatchList(const SaveJobRecord* records, int count, const std::vector<FileEntry*>& list);
