#pragma once
// A recording's GPS values in file order, and the cursor that tells each shown
// frame whether it brings a new fix, the loss of one, or nothing new.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "playback/_GpsValEntry.h"
#include "playback/_frame_t.h"
#include "storage/SideData.h"

// The entries of `count` records, one each, in order. A 'V' record keeps the
// previous entry's values without a fix; a record with an unknown status repeats
// the previous entry. Before any other entry both carry no fix and zero values.
std::vector<_GpsValEntry> ConvertGpsRecords(const GpsRecord* records, size_t count);

class GpsTrack {
public:
    // Frames past the last value, or before the next one, that still count as near it.
    static constexpr uint32_t kNearFrames = 60;

    void Assign(std::vector<_GpsValEntry> entries);
    void Clear() { Assign({}); }
    bool Empty() const { return m_entries.empty(); }
    const std::vector<_GpsValEntry>& Entries() const { return m_entries; }

    // Sets the GPS state of the record of frame `n` (and its values with a fix),
    // moving the cursor past the value it publishes.
    void Step(uint32_t n, _frame_t& record);
    // Places the cursor on the first value at or after `frame`, or on the last
    // one; answers the value there, null when the track is empty.
    const _GpsValEntry* Place(uint32_t frame);

private:
    std::vector<_GpsValEntry> m_entries;
    size_t m_cursor = 0;
};

// The G-sensor sample with each axis scaled by its gain byte g, (g × 0.05 + 1),
// truncated and limited to −1024..1024; the frame field is kept.
GSensorSample ScaleGSensorSample(const GSensorSample& sample, const uint8_t gains[3]);
