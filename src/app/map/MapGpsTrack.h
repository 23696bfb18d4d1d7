#pragma once
// The route of one group of recordings while the map builds it: each
// recording's GPS values as read, then a copy whose indices count frames over
// the whole group and from which jumps and points without a fix are removed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "playback/_GpsValEntry.h"

namespace app {

class MapGpsTrack {
public:
    // Neighbours this many frames apart or more never disagree.
    static constexpr uint32_t kNearFrames = 300;
    // Degrees of latitude or longitude beyond which near neighbours disagree.
    static constexpr double kJumpDegrees = 0.02;

    struct Slot {
        std::vector<_GpsValEntry> points;
        uint16_t number = 0;  // the recording's number within the group
        uint32_t frames = 0;  // its frame count
    };

    // Appends the next recording of the group, as read.
    void Add(std::vector<_GpsValEntry> points, uint16_t number, uint32_t frames);
    size_t Count() const { return m_read.size(); }

    // Builds the filtered copy from the recordings as read: indices move on by
    // the frames of all earlier recordings (saturating, never wrapping); every
    // point, the first included, is dropped when it has no fix or when both
    // its neighbours are near and disagree with it.
    void FilterGpsJumps();
    const std::vector<Slot>& Filtered() const { return m_filtered; }

private:
    bool Disagrees(const _GpsValEntry& point, const _GpsValEntry* neighbour) const;
    const _GpsValEntry* Previous(size_t slot, size_t point) const;
    const _GpsValEntry* Next(size_t slot, size_t point) const;

    std::vector<Slot> m_read;
    std::vector<Slot> m_filtered;
};

}  // namespace app
