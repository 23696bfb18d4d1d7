/*
 * Builds list entries from recording headers and reorders whole lists, by time or by group.
 */
#include "playback/ZRFileInfo.h"

#include "storage/GroupOrder.h"

#include <cstring>

ZRFileInfo MakeFileInfo(const ZRAviHeader& header, std::string path)
{
    ZRFileInfo info;
    // Copying starts behind the header's 4-byte tag and fills just the base part, so path stays
    // intact.
    std::memcpy(static_cast<ZRFileHead*>(&info), reinterpret_cast<const uint8_t*>(&header) + 4, sizeof(ZRFileHead));
    info.path = std::move(path);
    return info;
}

void SortByTime(std::vector<ZRFileInfo>& files)
{
    StableSortByKey(files, [](const ZRFileInfo& file) { return ZrTimeToTime(file.time); });
}

void GroupRecordings(std::vector<ZRFileInfo>& files)
{
    GroupByKey(files, [](const ZRFileInfo& file) { return file.group; });
}
