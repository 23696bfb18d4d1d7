/*
 * Turns GPS records into entries tied to frame numbers and hands them out as frames go by.
 * ConvertGpsRecords gives one entry for each record, Assign takes a list over and rewinds, Step
 * advances the cursor by at most one entry a call, and Place sets it by search. Both rely on
 * entries in ascending frame order.
 */
#include "playback/GpsTrack.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kKnotsToKmh = 1.852;

// A fresh fix of `record`, or false when its status is not one with a fix.
bool FixOf(const GpsRecord& r, _GpsValEntry& out)
{
    if (r.status != 'A' && r.status != 'B' && r.status != 'C')
        return false;
    out.index = r.index;
    out.valid = 1;
    out.latitude = GpsCoordinate(r.status, r.latInt, r.latFrac, r.latDigits, r.latHemisphere);
    out.longitude = GpsCoordinate(r.status, r.lonInt, r.lonFrac, r.lonDigits, r.lonHemisphere);
    out.speed = GpsValue(r.speedInt, r.speedFrac, r.speedDigits);
    // Only status A is converted, 10 becoming 18.52; B and C speeds are taken as they are.
    if (r.status == 'A')
        out.speed *= kKnotsToKmh;
    out.heading = r.fourth;
    return true;
}

}  // namespace

std::vector<_GpsValEntry> ConvertGpsRecords(const GpsRecord* records, size_t count)
{
    std::vector<_GpsValEntry> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const GpsRecord& r = records[i];
        _GpsValEntry e{};
        if (FixOf(r, e)) {
            out.push_back(e);
            continue;
        }
        // A record without a fix starts as a copy of the entry before it. Status V, or having no
        // predecessor, gives it its own index and marks it invalid; other statuses repeat the
        // entry whole, index included.
        if (!out.empty())
            e = out.back();
        if (r.status == 'V' || out.empty()) {
            e.index = r.index;
            e.valid = 0;
        }
        out.push_back(e);
    }
    return out;
}

void GpsTrack::Assign(std::vector<_GpsValEntry> entries)
{
    m_entries = std::move(entries);
    m_cursor = 0;
}

void GpsTrack::Step(uint32_t n, _frame_t& record)
{
    record.gps_state = gps_nothing_new;
    if (m_entries.empty()) {
        record.gps_state = gps_no_fix;
        return;
    }
    const _GpsValEntry& c = m_entries[m_cursor];
    // With the next entry at 200, frames 140 to 199 report nothing new and earlier ones no fix.
    if (n < c.index) {
        // A value within the first 60 frames has no frames far before it: the
        // difference must not wrap and report a fix lost that was never there.
        if (c.index >= kNearFrames && n < c.index - kNearFrames)
            record.gps_state = gps_no_fix;
        return;
    }
    if (c.valid) {
        record.gps_state = gps_fix;
        record.latitude = c.latitude;
        record.longitude = c.longitude;
        record.speed = c.speed;
        record.heading = c.heading;
    } else {
        record.gps_state = gps_no_fix;
    }
    // The last entry is never passed: its values repeat until the frame is more than kNearFrames
    // beyond it.
    if (m_cursor + 1 < m_entries.size())
        ++m_cursor;
    else if (n - c.index > kNearFrames)
        record.gps_state = gps_no_fix;
}

const _GpsValEntry* GpsTrack::Place(uint32_t frame)
{
    if (m_entries.empty())
        return nullptr;
    auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [frame](const _GpsValEntry& e) { return e.index >= frame; });
    // A frame beyond every entry selects the last, keeping the cursor valid for Step.
    m_cursor = it == m_entries.end() ? m_entries.size() - 1 : size_t(it - m_entries.begin());
    return &m_entries[m_cursor];
}

GSensorSample ScaleGSensorSample(const GSensorSample& sample, const uint8_t gains[3])
{
    auto scale = [](int16_t v, uint8_t g) {
        // Each gain step adds 5 %, so gain 10 turns 100 into 150. Clamping comes before the cast
        // because large products exceed 16 bits.
        const double scaled = std::trunc((g * 0.05 + 1) * v);
        return int16_t(std::clamp(scaled, -1024.0, 1024.0));
    };
    GSensorSample out = sample;
    out.x = scale(sample.x, gains[0]);
    out.y = scale(sample.y, gains[1]);
    out.z = scale(sample.z, gains[2]);
    return out;
}
