#pragma once
// One decoded GPS value of a recording, as the owner window receives it.
#include <cstdint>

#pragma pack(push, 1)
struct _GpsValEntry {
    uint32_t index;    // [0x00] frame number at which the value applies
    uint8_t valid;     // [0x04] 1 valid fix, 0 no fix
    double latitude;   // [0x05] degrees, negative south
    double longitude;  // [0x0D] degrees, negative west
    double speed;      // [0x15] km/h
    double heading;    // [0x1D]
};                     // [0x25]
#pragma pack(pop)
static_assert(sizeof(_GpsValEntry) == 37, "_GpsValEntry is 37 bytes");
