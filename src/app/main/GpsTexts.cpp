#include "app/main/GpsTexts.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace app {

int CompassIndex(double heading)
{
    // No heading (not-a-number) shows north.
    if (!std::isfinite(heading))
        return kCompassNorth;
    const double turned = std::fmod(std::fmod(heading, 360.0) + 360.0 + 22.5, 360.0);
    return static_cast<int>(turned / 45.0) % kCompassPictures;
}

namespace {

// printf's "%.*f" in the C locale: a '.' decimal point whatever the user's
// locale, rounded from the exact binary value as printf rounds.
QString Fixed(double value, int digits, const char* suffix)
{
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits);
    if (error != std::errc())
        return QString::fromLatin1(suffix);
    return QString::fromLatin1(text, int(end - text)) + QLatin1String(suffix);
}

}  // namespace

QString LongitudeText(double longitude)
{
    if (longitude == 0)
        return QStringLiteral("-");
    return Fixed(longitude, 4, longitude > 0 ? " E      " : " W      ");
}

QString LatitudeText(double latitude)
{
    if (latitude == 0)
        return QStringLiteral("-");
    return Fixed(latitude, 4, latitude > 0 ? " N        " : " S        ");
}

QString SpeedText(double kmh, bool mph)
{
    // One decimal is at least three characters: printf's width 3 never pads.
    return Fixed(mph ? kmh * kMphPerKmh : kmh, 1, "                   ");
}

QString NoSpeedText() { return QStringLiteral("    -    "); }

_GpsValEntry PanelEntry(const _GpsValEntry& entry)
{
    _GpsValEntry out = entry;
    if (!out.valid)
        out.latitude = out.longitude = out.speed = 0;
    return out;
}

std::optional<_GpsValEntry> GpsEntryOf(const platform::OwnerEvent& message)
{
    if (message.payload.size() != sizeof(_GpsValEntry))
        return std::nullopt;
    _GpsValEntry entry;
    std::memcpy(&entry, message.payload.data(), sizeof entry);
    return entry;
}

}  // namespace app
