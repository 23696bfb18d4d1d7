/*
 * Turns raw side-data fields into usable values: a picture size into its code by table lookup, and
 * GPS digit groups into numbers, where only status 'B' goes through GpsValue.
 */
#include "storage/SideData.h"

#include <cmath>

uint8_t ResolutionCode(uint32_t width, uint32_t height)
{
    struct Size {
        uint32_t w, h;
        uint8_t code;
    };
    static constexpr Size kSizes[] = {{1280, 720, 1}, {640, 480, 2}, {720, 480, 3}, {720, 576, 4},
                                      {1280, 480, 5}, {640, 360, 6}, {640, 390, 6}};
    for (const Size& s : kSizes)
        if (s.w == width && s.h == height)
            return s.code;
    return 0;
}

double GpsValue(uint32_t whole, uint32_t fraction, uint8_t digits) { return whole + fraction / std::pow(10.0, digits); }

double GpsCoordinate(char status, uint16_t whole, uint16_t fraction, uint8_t digits, char hemisphere)
{
    if (status == 'B')
        return GpsValue(whole, fraction, digits);
    // Integer division parts degrees from minutes: whole 3723, fraction 4567 and 4 digits give
    // 23.4567 / 60 + 37, about 37.3909.
    const double degrees = ((whole % 100) + fraction / std::pow(10.0, digits)) / 60 + whole / 100;
    return hemisphere == 'S' || hemisphere == 'W' ? -degrees : degrees;
}
