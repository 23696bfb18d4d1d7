#include "storage/GroupCursor.h"

FileEntry* GroupCursor::Next()
{
    for (; m_record.first > 0 && m_at < m_list.size(); ++m_at)
        --m_record.first;
    if (m_record.count < 1 || m_at >= m_list.size())
        return nullptr;
    --m_record.count;
    return m_list[m_at++];
}
