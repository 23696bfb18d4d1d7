#include "playback/ZRFileInfo.h"

#include "storage/GroupOrder.h"

#include <algorithm>
#include <cstring>

ZRFileInfo MakeFileInfo(const ZRAviHeader& header, std::string path)
{
    ZRFileInfo info;
    std::memcpy(static_cast<ZRFileHead*>(&info), reinterpret_cast<const uint8_t*>(&header) + 4, sizeof(ZRFileHead));
    info.path = std::move(path);
    return info;
}

void SortByTime(std::vector<ZRFileInfo>& files)
{
    std::vector<std::pair<int64_t, size_t>> keys;
    keys.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        keys.emplace_back(ZrTimeToTime(files[i].time), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ZRFileInfo> sorted;
    sorted.reserve(files.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(files[key.second]));
    files = std::move(sorted);
}

void GroupRecordings(std::vector<ZRFileInfo>& files)
{
    GroupByKey(files, [](const ZRFileInfo& file) { return file.group; });
}
