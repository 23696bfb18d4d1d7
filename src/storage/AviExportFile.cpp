#include "storage/AviExportFile.h"

#include <cstring>

ZRAviHeader AviExportFile::RecordInfo() const
{
    static_assert(sizeof(ZRAviHeader) == 4 + 28 + 4, "tag, the entry's first 28 bytes, the frames");
    ZRAviHeader info{};
    std::memcpy(info.tag, "0400", 4);
    auto* bytes = reinterpret_cast<uint8_t*>(&info);
    std::memcpy(bytes + 4, &firstEntry, 28);
    bytes[4 + 12] = 0;  // the table position means nothing outside the card
    info.totalFrames = frames;
    return info;
}

void AviExportFile::Reset()
{
    reencode = false;
    cropLeft = 0;
    open = false;
    name.clear();
    recordings = 0;
    frames = 0;
    firstEntry = {};
    std::memset(gains, 0, sizeof gains);
    iqHeader = {};
    gps.clear();
    gsensor.clear();
    iq.clear();
}
