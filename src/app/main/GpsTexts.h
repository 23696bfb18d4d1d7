#pragma once
// The GPS panel's values as plain code: the texts of longitude, latitude and
// speed, the speed unit, the compass picture of a heading, and the GPS entry
// that a WM_GPS_DATA message carries.
#include <QString>

#include <optional>

#include "platform/OwnerSink.h"
#include "playback/_GpsValEntry.h"

namespace app {

// Miles per hour in one km/h, as the panel converts.
inline constexpr double kMphPerKmh = 0.6214;

// The compass pictures by index: 0 N, 1 NE, 2 E, 3 SE, 4 S, 5 SW, 6 W, 7 NW.
inline constexpr int kCompassNorth = 0;
inline constexpr int kCompassSouth = 4;
inline constexpr int kCompassPictures = 8;

// The picture of a heading in degrees: 45-degree sectors centred on the eight
// directions, so 337.5 up to 22.5 is north and 67.5 up to 112.5 east; any
// heading is taken modulo 360, and not-a-number or infinity is north.
int CompassIndex(double heading);

// "121.5284 E      " above 0, "-74.0060 W      " below (the sign stays), "-" for 0.
QString LongitudeText(double longitude);
// "25.0519 N        " above 0, "-33.8688 S        " below, "-" for 0.
QString LatitudeText(double latitude);
// The speed of `kmh` with one decimal in km/h or, with `mph`, in miles per hour.
QString SpeedText(double kmh, bool mph);
// The speed text while there is no position at all.
QString NoSpeedText();

// What the panel shows of an entry: one without a fix reads as no position,
// whatever its fields hold (the heading is kept).
_GpsValEntry PanelEntry(const _GpsValEntry& entry);

// The entry a WM_GPS_DATA message carries; nothing when its payload is not one.
std::optional<_GpsValEntry> GpsEntryOf(const platform::OwnerEvent& message);

}  // namespace app
