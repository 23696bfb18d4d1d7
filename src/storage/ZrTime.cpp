/*
 * Maps the stamp onto the C library's calendar fields, which count years from 1900 and months from
 * 0: year 24 becomes 124.
 */
#include "storage/ZrTime.h"

#include <ctime>

int64_t ZrTimeToTime(const ZrTime& time)
{
    std::tm tm{};
    tm.tm_year = time.year + 100;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    tm.tm_isdst = 0;
    return static_cast<int64_t>(std::mktime(&tm));
}
