#pragma once
// The camera's 6-byte time stamp, as every card entry and recording header stores it.
#include <cstdint>

#pragma pack(push, 1)
struct ZrTime {
    uint8_t year;    // [0] year minus 2000
    uint8_t month;   // [1] 1..12
    uint8_t day;     // [2] 1..31
    uint8_t hour;    // [3] 0..23
    uint8_t minute;  // [4] 0..59
    uint8_t second;  // [5] 0..59
};
#pragma pack(pop)
static_assert(sizeof(ZrTime) == 6);

// Seconds since 1970 of the time read as local standard time (daylight saving
// never applied), so that the order of recordings never jumps at a change of
// clocks. -1 when the C runtime cannot represent it.
int64_t ZrTimeToTime(const ZrTime& time);
