#pragma once
// GPS records built from their parts, for the tests of the track exports.
#include <cstdint>

#include "storage/SideData.h"

namespace zrtest {

inline GpsRecord GpsFix(char status, uint16_t latInt, uint16_t latFrac, uint8_t latDigits, char ns, uint16_t lonInt,
                        uint16_t lonFrac, uint8_t lonDigits, char ew, uint16_t index = 0)
{
    GpsRecord r{};
    r.index = index;
    r.status = status;
    r.latInt = latInt;
    r.latFrac = latFrac;
    r.latDigits = latDigits;
    r.latHemisphere = ns;
    r.lonInt = lonInt;
    r.lonFrac = lonFrac;
    r.lonDigits = lonDigits;
    r.lonHemisphere = ew;
    return r;
}

}  // namespace zrtest
