// The map's route filter: indices over the whole group, jumps and points
// without a fix removed, neighbours across recordings.
#include <gtest/gtest.h>

#include <ostream>

#include "app/map/MapGpsTrack.h"
#include "map/MapTestHost.h"

namespace {

using app::MapGpsTrack;
using zrtest::GpsPoint;

std::vector<uint32_t> Indices(const MapGpsTrack& track)
{
    std::vector<uint32_t> out;
    for (const MapGpsTrack::Slot& slot : track.Filtered())
        for (const _GpsValEntry& point : slot.points)
            out.push_back(uint32_t{point.index});  // a copy: the packed field is not aligned
    return out;
}

struct FilterCase {
    const char* name;
    std::vector<std::vector<_GpsValEntry>> recordings;  // 1,800 frames each
    std::vector<uint32_t> kept;
};

// The row's name, so that the test names stay the same from one run to the next.
void PrintTo(const FilterCase& row, std::ostream* os) { *os << row.name; }

class MapGpsTrackFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(MapGpsTrackFilter, KeepsThePointsThatFit)
{
    MapGpsTrack track;
    uint16_t number = 1;
    for (const auto& points : GetParam().recordings)
        track.Add(points, number++, 1800);
    track.FilterGpsJumps();
    EXPECT_EQ(Indices(track), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapGpsTrackFilter,
    testing::Values(
        FilterCase{"MiddleJumpRemoved",
                   {{GpsPoint(100, 22.50, 113.9), GpsPoint(110, 22.60, 113.9), GpsPoint(120, 22.50, 113.9)}},
                   {100, 120}},
        FilterCase{"FarNeighbourNeverDisagrees",
                   {{GpsPoint(100, 22.50, 113.9), GpsPoint(500, 23.50, 113.9), GpsPoint(900, 22.50, 113.9)}},
                   {100, 500, 900}},
        FilterCase{"OneNeighbourDisagreeingKeepsThePoint",
                   {{GpsPoint(100, 22.50, 113.9), GpsPoint(110, 22.60, 113.9), GpsPoint(120, 22.60, 113.9)}},
                   {100, 110, 120}},
        FilterCase{"LongitudeJumpCountsToo",
                   {{GpsPoint(100, 22.5, 113.90), GpsPoint(110, 22.5, 114.00), GpsPoint(120, 22.5, 113.90)}},
                   {100, 120}},
        FilterCase{"NoFixRemovedWhateverItsNeighbours",
                   {{GpsPoint(100, 22.5, 113.9), GpsPoint(110, 22.5, 113.9, 0), GpsPoint(120, 22.5, 113.9)}},
                   {100, 120}},
        // The first point of the group is looked at too.
        FilterCase{"FirstPointWithoutFixRemoved",
                   {{GpsPoint(0, 0, 0, 0), GpsPoint(10, 22.5, 113.9), GpsPoint(20, 22.5, 113.9)}},
                   {10, 20}},
        FilterCase{"FirstPointWithOneNeighbourStays", {{GpsPoint(0, 25.0, 113.9), GpsPoint(10, 22.5, 113.9)}}, {0, 10}},
        FilterCase{"NextPointMovesIntoThePlaceAndIsVisited",
                   {{GpsPoint(100, 22.5, 113.9), GpsPoint(110, 22.5, 113.9, 0), GpsPoint(120, 22.9, 113.9),
                     GpsPoint(130, 22.5, 113.9)}},
                   {100, 130}},
        // The last point of one recording is the previous point of the next
        // recording's first; indices count frames over the group.
        FilterCase{"NeighboursAcrossRecordings",
                   {{GpsPoint(1790, 22.5, 113.9)}, {GpsPoint(0, 22.9, 113.9), GpsPoint(5, 22.5, 113.9)}},
                   {1790, 1805}}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(MapGpsTrack, IndicesOverLongGroupsNeverWrap)
{
    MapGpsTrack track;
    for (uint16_t n = 1; n <= 3; ++n)
        track.Add({GpsPoint(65535, 22.5, 113.9)}, n, 65536);
    track.Add({GpsPoint(10, 22.5, 113.9)}, 4, 0xFFFFFFF0u);
    track.Add({GpsPoint(10, 22.5, 113.9)}, 5, 1);
    track.FilterGpsJumps();
    EXPECT_EQ(Indices(track), (std::vector<uint32_t>{65535, 131071, 196607, 196618, 0xFFFFFFFFu}));
}

}  // namespace
