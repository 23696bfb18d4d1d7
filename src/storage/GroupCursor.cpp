/*
 * Turns a job record's counts into the list entries it chooses and checks that run against the
 * record's table position.
 */
#include "storage/GroupCursor.h"

FileEntry* GroupCursor::Next()
{
    // First 2 and count 3 on four entries give entries 2 and 3, then null with count left at 1.
    for (; m_record.first > 0 && m_at < m_list.size(); ++m_at)
        --m_record.first;
    if (m_record.count < 1 || m_at >= m_list.size())
        return nullptr;
    --m_record.count;
    return m_list[m_at++];
}

std::vector<FileEntry*> ChooseRecordings(SaveJobRecord record, const std::vector<FileEntry*>& list)
{
    std::vector<FileEntry*> chosen;
    GroupCursor cursor(record, list);
    while (FileEntry* entry = cursor.Next())
        chosen.push_back(entry);
    if (!chosen.empty() && chosen.front()->tablePosition != record.entry)
        chosen.clear();
    return chosen;
}

bool RecordsMatchList(const SaveJobRecord* records, int count, const std::vector<FileEntry*>& list)
{
    // Null records pass; a record with count 0 fails, since it chooses nothing.
    for (int i = 0; records && i < count; ++i)
        if (ChooseRecordings(records[i], list).empty())
            return false;
    return true;
}
