#pragma once
// The map window's data without the browser: the page's hidden inputs, the
// group the route belongs to, and what the window's operations and the page's
// calls do with them. Every read of the clip table is bounded by the rows the
// host has, so a table that is absent or being rebuilt reads as empty.
#include <QJsonObject>
#include <QString>
#include <QVariantList>

#include <cstdint>

#include "app/map/MapHost.h"

namespace app {

// The page's hidden inputs, by their names on the page.
struct MapPageFields {
    int map_showInfo = 0;
    int map_valid = 1;
    double map_x = 0;  // longitude
    double map_y = 0;  // latitude
    double map_speed = 0;
    double map_direction = 0;
    uint32_t map_jpg_num = 0;  // frame of the position counted over the whole group
    QString map_status = QStringLiteral("ready");
    uint32_t m_language = 1033;
    int m_map_number = 0;
    double start_lat = 0;
    double start_lng = 0;
    int flag_draw = 1;
    int m_recMidindx = 0;  // 1-based position of the current recording in its group
};

class MapState {
public:
    MapState(MapHost& host, int provider, int showInfo, uint32_t language);

    const MapPageFields& Fields() const { return m_fields; }
    int FirstClip() const { return m_firstClip; }
    int ClipCount() const { return m_clipCount; }

    // The inputs as the page receives them: numbers as text with a '.' decimal
    // point whatever the locale, every value a JSON string.
    QJsonObject PageInputs() const;

    // The window operations; each leaves the fields to be written to the page.
    void UpdateMapPosition(const _GpsValEntry& entry, int showInfo);
    void ResetMap();
    void SetStatus(const QString& status) { m_fields.map_status = status; }

    // The page's calls. GpsData: the current group's route as (latitude,
    // longitude, frame index) triples, then, with a current recording in the
    // group, the number of route points before it; empty without a clip table.
    QVariantList GpsData();
    QString JpgNum() const;
    QString RecMidindx();

    // Formats a number for the page: shortest exact form, '.' decimal point.
    static QString PageNumber(double value);

private:
    uint64_t FramesBefore(int recordings) const;
    int CurrentPosition() const;

    MapHost& m_host;
    MapPageFields m_fields;
    int m_firstClip = -1;  // clip index of the group's first recording
    int m_clipCount = 0;   // recordings in the group
};

}  // namespace app
