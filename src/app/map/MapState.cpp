/*
 * Holds the values shown on the map page and turns a recording's frame index into one over its
 * whole group. GpsData has to run first: it finds the group's first row, from which
 * UpdateMapPosition, RecMidindx and FramesBefore work. Before that, or when the group has no rows,
 * no position is derived. Positions count from 1, because the host's current clip does while the
 * first row counts from 0.
 */
#include "app/map/MapState.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "app/map/MapGpsTrack.h"
#include "app/map/MapServiceConfig.h"

namespace app {
namespace {

// The clip table never holds more rows than this.
constexpr int kMaxClipRows = 256;

// The first centre of each page.
constexpr double kWorldStartLat = 25.051871, kWorldStartLng = 121.528403;
constexpr double kChinaStartLat = 22.541327324575, kChinaStartLng = 113.93383441936;

uint32_t Saturated(uint64_t value)
{
    // A plain cast would wrap: 4294967296 would become 0 instead of staying at the largest value.
    return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

MapState::MapState(MapHost& host, int provider, int showInfo, uint32_t language) : m_host(host)
{
    const bool china = provider == kMapProviderChina;
    m_fields.map_showInfo = showInfo;
    m_fields.m_language = language;
    m_fields.start_lat = china ? kChinaStartLat : kWorldStartLat;
    m_fields.start_lng = china ? kChinaStartLng : kWorldStartLng;
}

QString MapState::PageNumber(double value)
{
    // For NaN and infinity to_chars would write words, which are no numbers to the page.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // The shortest form of a double takes at most 24 characters, so the buffer always suffices. No
    // terminating zero is written, hence the explicit length below.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, static_cast<int>(result.ptr - text));
}

QJsonObject MapState::PageInputs() const
{
    const MapPageFields& f = m_fields;
    // The 64-bit parameter keeps a uint32_t above 2147483647 from turning negative.
    const auto integer = [](int64_t value) { return QString::number(value); };
    return QJsonObject{
        {"map_showInfo", integer(f.map_showInfo)},
        {"map_valid", integer(f.map_valid)},
        {"map_x", PageNumber(f.map_x)},
        {"map_y", PageNumber(f.map_y)},
        {"map_speed", PageNumber(f.map_speed)},
        {"map_direction", PageNumber(f.map_direction)},
        {"map_jpg_num", integer(f.map_jpg_num)},
        {"map_status", f.map_status},
        {"m_language", integer(f.m_language)},
        {"m_map_number", integer(f.m_map_number)},
        {"start_lat", PageNumber(f.start_lat)},
        {"start_lng", PageNumber(f.start_lng)},
        {"flag_draw", integer(f.flag_draw)},
        {"m_recMidindx", integer(f.m_recMidindx)},
    };
}

int MapState::CurrentPosition() const { return m_host.MapCurrentClip(); }

uint64_t MapState::FramesBefore(int recordings) const
{
    if (m_firstClip < 0 || recordings <= 0)
        return 0;
    // The row count is asked for on each call, since the table may have shrunk after GpsData
    // stored the first row.
    const int rows = std::clamp(m_host.MapClipCount(), 0, kMaxClipRows);
    // The sum is made in 64 bits so that a large count cannot overflow int. With first row 3 and 2
    // recordings, rows 3 and 4 are added up.
    const int end = std::min<int64_t>(int64_t{m_firstClip} + recordings, rows);
    uint64_t frames = 0;
    for (int i = m_firstClip; i < end; ++i)
        if (const std::optional<MapClipRow> row = m_host.MapClip(i))
            frames += row->frames;
    return frames;
}

void MapState::UpdateMapPosition(const _GpsValEntry& entry, int showInfo)
{
    m_fields.map_showInfo = showInfo;
    m_fields.map_valid = entry.valid;
    // Without a fix the last position, speed, heading and frame number stay as they were.
    if (entry.valid) {
        m_fields.map_x = entry.longitude;
        m_fields.map_y = entry.latitude;
        m_fields.map_speed = entry.speed;
        m_fields.map_direction = entry.heading;
        const int current = CurrentPosition();
        if (m_firstClip >= 0 && current >= 0) {
            // With first row 4 and current clip 6 the position is 2. One recording lies before it;
            // if that has 9000 frames, index 120 becomes frame 9120.
            m_fields.m_recMidindx = current - m_firstClip;
            // The whole index: a frame number past 65535 must not wrap back.
            m_fields.map_jpg_num = Saturated(entry.index + FramesBefore(m_fields.m_recMidindx - 1));
        } else {
            m_fields.map_jpg_num = 0;
        }
    }
    // A status of setmark ends here in ResetMap, which zeroes the position just stored and sets
    // ready. The frame number is not reset.
    if (m_fields.map_status != QLatin1String("setmark")) {
        m_fields.map_status = QStringLiteral("running");
        return;
    }
    ResetMap();
}

void MapState::ResetMap()
{
    m_fields.map_x = m_fields.map_y = m_fields.map_speed = m_fields.map_direction = 0;
    m_fields.map_valid = 1;
    m_fields.map_status = QStringLiteral("ready");
}

QVariantList MapState::GpsData()
{
    const int rows = std::clamp(m_host.MapClipCount(), 0, kMaxClipRows);
    const int group = m_host.MapSelectedGroup();
    // The old group is forgotten first, so a selection without rows leaves none behind for the
    // other calls.
    m_firstClip = -1;
    m_clipCount = 0;
    for (int i = 0; i < rows; ++i) {
        const std::optional<MapClipRow> row = m_host.MapClip(i);
        if (!row || row->group != group)
            continue;
        if (m_firstClip < 0)
            m_firstClip = i;
        // First row and count together describe the group, which takes its rows to be adjacent in
        // the table.
        ++m_clipCount;
    }
    if (m_firstClip < 0) {
        m_fields.m_recMidindx = 0;
        return {};
    }
    m_fields.m_recMidindx = CurrentPosition() - m_firstClip;

    MapGpsTrack track;
    for (int i = 0; i < m_clipCount; ++i) {
        const std::optional<MapClipRow> row = m_host.MapClip(m_firstClip + i);
        track.Add(m_host.MapClipGps(m_firstClip + i), static_cast<uint16_t>(i + 1), row ? row->frames : 0);
    }
    track.FilterGpsJumps();

    QVariantList answer;
    uint32_t pointsBefore = 0;
    // At position 3 two recordings come before. Without a current recording the value is negative
    // and becomes 0.
    const int recordingsBefore = std::clamp(m_fields.m_recMidindx - 1, 0, m_clipCount);
    for (size_t s = 0; s < track.Filtered().size(); ++s) {
        for (const _GpsValEntry& point : track.Filtered()[s].points)
            answer << point.latitude << point.longitude << point.index;
        // Counted after filtering, so the number matches the triples in the answer.
        if (static_cast<int>(s) < recordingsBefore)
            pointsBefore += static_cast<uint32_t>(track.Filtered()[s].points.size());
    }
    // The count makes the length 3n + 1: five points, two of them before the current recording,
    // give 16 values ending in 2.
    if (m_fields.m_recMidindx > 0)
        answer << pointsBefore;
    // Set to the frames of all earlier recordings, which is where the current one begins.
    m_fields.map_jpg_num = Saturated(FramesBefore(m_fields.m_recMidindx - 1));
    return answer;
}

QString MapState::JpgNum() const { return QString::number(m_fields.map_jpg_num); }

QString MapState::RecMidindx()
{
    if (m_firstClip < 0 || m_host.MapClipCount() <= 0)
        return {};
    // Worked out anew, because the current recording can change after GpsData ran.
    m_fields.m_recMidindx = CurrentPosition() - m_firstClip;
    return QString::number(m_fields.m_recMidindx);
}

}  // namespace app
