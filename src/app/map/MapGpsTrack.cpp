/*
 * Collects GPS points slot by slot and derives a filtered copy in which the slots form one
 * continuous route. Points marked invalid are dropped, as are those that jump away from both
 * neighbours. Add changes only the points as read, so FilterGpsJumps has to run afterwards for
 * them to show up.
 */
#include "app/map/MapGpsTrack.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

void MapGpsTrack::Add(std::vector<_GpsValEntry> points, uint16_t number, uint32_t frames)
{
    m_read.push_back(Slot{std::move(points), number, frames});
}

void MapGpsTrack::FilterGpsJumps()
{
    // Starting from the unshifted points lets the filter run again without adding the offsets
    // twice.
    m_filtered = m_read;
    // Makes indices continuous: after a slot of 100 frames, index 5 of the next becomes 105. The
    // sum is 64 bits wide and capped at the 32-bit maximum, so it cannot wrap.
    uint64_t offset = 0;
    for (Slot& slot : m_filtered) {
        for (_GpsValEntry& point : slot.points)
            point.index =
                static_cast<uint32_t>(std::min<uint64_t>(point.index + offset, std::numeric_limits<uint32_t>::max()));
        offset += slot.frames;
    }
    for (size_t s = 0; s < m_filtered.size(); ++s) {
        std::vector<_GpsValEntry>& points = m_filtered[s].points;
        // A removal moves the next point into this place, which is visited next.
        for (size_t p = 0; p < points.size();) {
            const _GpsValEntry& point = points[p];
            // Both neighbours must disagree, so a point at either end of the route is never a
            // jump. The previous one has already been kept, the next one is still unchecked.
            const bool jump = Disagrees(point, Previous(s, p)) && Disagrees(point, Next(s, p));
            if (point.valid == 0 || jump)
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(p));
            else
                ++p;
        }
    }
}

bool MapGpsTrack::Disagrees(const _GpsValEntry& point, const _GpsValEntry* neighbour) const
{
    if (!neighbour)
        return false;
    // The larger index comes first because the difference is unsigned.
    const uint32_t apart =
        point.index > neighbour->index ? point.index - neighbour->index : neighbour->index - point.index;
    // Over a longer gap a large distance can be real movement.
    if (apart >= kNearFrames)
        return false;
    return std::fabs(point.latitude - neighbour->latitude) > kJumpDegrees ||
           std::fabs(point.longitude - neighbour->longitude) > kJumpDegrees;
}

const _GpsValEntry* MapGpsTrack::Previous(size_t slot, size_t point) const
{
    if (point > 0)
        return &m_filtered[slot].points[point - 1];
    // Counts down without passing below zero and skips empty slots, so neighbours are found across
    // slot borders.
    for (size_t s = slot; s-- > 0;)
        if (!m_filtered[s].points.empty())
            return &m_filtered[s].points.back();
    return nullptr;
}

const _GpsValEntry* MapGpsTrack::Next(size_t slot, size_t point) const
{
    if (point + 1 < m_filtered[slot].points.size())
        return &m_filtered[slot].points[point + 1];
    for (size_t s = slot + 1; s < m_filtered.size(); ++s)
        if (!m_filtered[s].points.empty())
            return &m_filtered[s].points.front();
    return nullptr;
}

}  // namespace app
