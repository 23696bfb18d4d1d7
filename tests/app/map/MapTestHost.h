#pragma once
// A map host for tests: a clip table that can be absent, the GPS lists per
// clip, and a record of every message and request the map window makes.
#include <map>
#include <optional>
#include <vector>

#include "app/map/MapHost.h"
#include "support/RecordingOwnerSink.h"

namespace zrtest {

inline _GpsValEntry GpsPoint(uint32_t index, double latitude, double longitude, uint8_t valid = 1)
{
    return _GpsValEntry{index, valid, latitude, longitude, 40.0, 90.0};
}

class MapTestHost final : public app::MapHost {
public:
    bool tablePresent = true;
    std::vector<app::MapClipRow> rows;
    int selectedGroup = 0;
    int currentClip = 0;
    std::map<int, std::vector<_GpsValEntry>> gps;
    RecordingOwnerSink owner;
    int closeRequests = 0;
    int reopenRequests = 0;
    int gpsReads = 0;

    int MapClipCount() const override { return tablePresent ? static_cast<int>(rows.size()) : 0; }
    std::optional<app::MapClipRow> MapClip(int index) const override
    {
        if (!tablePresent || index < 0 || index >= static_cast<int>(rows.size()))
            return std::nullopt;
        return rows[static_cast<size_t>(index)];
    }
    int MapSelectedGroup() const override { return selectedGroup; }
    int MapCurrentClip() const override { return currentClip; }
    std::vector<_GpsValEntry> MapClipGps(int index) override
    {
        ++gpsReads;
        const auto found = gps.find(index);
        return found == gps.end() ? std::vector<_GpsValEntry>{} : found->second;
    }
    platform::OwnerSink& MapOwner() override { return owner; }
    void MapCloseRequested() override { ++closeRequests; }
    void MapReopenRequested() override { ++reopenRequests; }
};

}  // namespace zrtest
