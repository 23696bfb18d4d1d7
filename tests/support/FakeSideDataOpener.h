#pragma once
// Recordings by list position with the GPS records of each, as the media player
// would give them to the KML job; a position without an entry does not open.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "storage/SideDataOpener.h"

namespace zrtest {

class FakeSideDataOpener final : public SideDataOpener {
public:
    ZRAVICodecInstance* OpenSideData(int position) override
    {
        std::lock_guard lock(m_mutex);
        opened.push_back(position);
        const auto found = gps.find(position);
        if (found == gps.end())
            return nullptr;
        m_codec.records = found->second;
        ++openCount;
        return &m_codec;
    }
    void CloseSideData(ZRAVICodecInstance* sideData) override
    {
        if (sideData)
            --openCount;
    }

    std::map<int, std::vector<GpsRecord>> gps;
    std::vector<int> opened;
    int openCount = 0;  // opened and not yet closed

private:
    struct Codec final : ZRAVICodecInstance {
        GpsRecord* ReadGpsData(uint32_t* size) override
        {
            *size = uint32_t(records.size() * sizeof(GpsRecord));
            if (records.empty())
                return nullptr;
            auto* copy = static_cast<GpsRecord*>(std::malloc(*size));
            std::memcpy(copy, records.data(), *size);
            return copy;
        }
        GSensorSample* ReadGSensorData(uint32_t* size, GSensorHeader*) override { return *size = 0, nullptr; }
        uint8_t* ReadIQData(uint32_t* size, IqHeader*) override { return *size = 0, nullptr; }
        ZRAviHeader* ReadRecordInfo(uint32_t* size) override { return *size = 0, nullptr; }
        std::vector<GpsRecord> records;
    };
    std::mutex m_mutex;
    Codec m_codec;
};

}  // namespace zrtest
