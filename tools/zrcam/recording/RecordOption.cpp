/*
 * Parses one recording specification, a slot number followed by comma-separated keys, into a
 * RecordOption. ApplyKey sends each key to the flag, size, gains, time or number parser, which
 * checks the range and stores the value. The first part that cannot be used ends the parsing with
 * a message naming it, and no option is returned, so values stored before it are lost.
 */
#include "RecordOption.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace zrcam {

namespace {

bool ToInt(const std::string& s, long lo, long hi, long& out)
{
    char* end = nullptr;
    // Base 0 accepts hexadecimal with 0x and octal with a leading 0, so "0x0A" is 10 and "010" is
    // 8. The whole text must be a number, and out is set only on success.
    const long v = std::strtol(s.c_str(), &end, 0);
    if (s.empty() || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool ToDouble(const std::string& s, double lo, double hi, double& out)
{
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool ParseTime(const std::string& s, ZrTime& t)
{
    int y, mo, d, h, mi, se;
    char tail;
    // The extra %c catches text behind the seconds: it would make the count 7 instead of 6.
    if (std::sscanf(s.c_str(), "%d-%d-%dT%d:%d:%d%c", &y, &mo, &d, &h, &mi, &se, &tail) != 6)
        return false;
    // The year is stored as an offset from 2000 in one byte, hence the limit of 2255. Days up to
    // 31 are accepted for every month.
    if (y < 2000 || y > 2255 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 59 || h < 0 ||
        mi < 0 || se < 0)
        return false;
    t = {uint8_t(y - 2000), uint8_t(mo), uint8_t(d), uint8_t(h), uint8_t(mi), uint8_t(se)};
    return true;
}

bool ParseSize(const std::string& value, RecordingPlan& s)
{
    int w = 0, h = 0;
    char tail;
    // The width must be a multiple of 16 and the height of 8, both from 16 to 4096: 1280x480
    // passes, 1000x480 does not. The fields are read only after both numbers were found.
    if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 4096 || h > 4096 ||
        w % 16 || h % 8)
        return false;
    s.width = w;
    s.height = h;
    return true;
}

bool ParseGains(const std::string& value, RecordingPlan& s)
{
    int g[3];
    char tail;
    if (std::sscanf(value.c_str(), "%d:%d:%d%c", &g[0], &g[1], &g[2], &tail) != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (g[i] < 0 || g[i] > 255)
            return false;
        s.gains[i] = uint8_t(g[i]);
    }
    return true;
}

// Keys without a value switch something on or off.
bool ApplyFlag(const std::string& key, RecordingPlan& s)
{
    if (key == "two")
        s.twoCameras = true;
    else if (key == "still")
        s.still = true;
    else if (key == "nogps")
        s.gps = false;
    else if (key == "nogsensor")
        s.gsensor = false;
    else if (key == "noiq")
        s.iq = false;
    else if (key == "damaged")
        s.damaged = true;
    else
        return false;
    return true;
}

bool ApplyNumber(const std::string& key, const std::string& value, RecordOption& o)
{
    RecordingPlan& s = o.plan;
    // Each condition joins a name with its range, so a known key with a bad value falls through to
    // the final else, just like an unknown key.
    long n = 0;
    double x = 0;
    if (key == "seconds" && ToInt(value, 1, 600, n))
        s.seconds = int(n);
    else if (key == "fps" && ToInt(value, 1, 60, n))
        s.fps = int(n);
    else if (key == "rate" && ToInt(value, 8080, 16160, n) && (n == 8080 || n == 16160))
        s.audioRate = int(n);
    else if (key == "group" && ToInt(value, 0, 255, n))
        s.group = uint8_t(n);
    else if (key == "lock" && ToInt(value, 0, 255, n))
        o.lockFlags = uint8_t(n);
    else if (key == "quality" && ToInt(value, 1, 31, n))
        s.quality = int(n);
    else if (key == "lat" && ToDouble(value, -89.9, 89.9, x))
        s.latitude = x;
    else if (key == "lon" && ToDouble(value, -179.9, 179.9, x))
        s.longitude = x;
    else if (key == "heading" && ToDouble(value, 0, 360, x))
        s.headingDeg = x;
    else if (key == "speed" && ToDouble(value, 0, 300, x))
        s.speedKmh = x;
    else
        return false;
    return true;
}

bool ApplyKey(const std::string& key, const std::string& value, RecordOption& o)
{
    // "two=" arrives here the same way as "two". A key that needs a value, such as "fps", is
    // refused here because it is no flag.
    if (value.empty())
        return ApplyFlag(key, o.plan);
    if (key == "size")
        return ParseSize(value, o.plan);
    if (key == "gains")
        return ParseGains(value, o.plan);
    if (key == "time")
        return ParseTime(value, o.plan.time);
    return ApplyNumber(key, value, o);
}

}  // namespace

std::optional<RecordOption> ParseRecordOption(const std::string& text, std::string& error)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        parts.push_back(part);
    RecordOption o;
    long slot = 0;
    // The slot has no key and must come first.
    if (parts.empty() || !ToInt(parts[0], 1, 255, slot)) {
        error = "the slot must be a number from 1 to 255";
        return std::nullopt;
    }
    o.slot = uint32_t(slot);
    for (size_t i = 1; i < parts.size(); ++i) {
        // Without '=' the position is npos, and substr then returns the whole part as the key.
        const size_t eq = parts[i].find('=');
        const std::string key = parts[i].substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : parts[i].substr(eq + 1);
        // Keys apply from left to right, so a repeated key takes its last value. An empty part, as
        // in "1,,two", is no known flag and is refused.
        if (!ApplyKey(key, value, o)) {
            error = "cannot use '" + parts[i] + "'";
            return std::nullopt;
        }
    }
    return o;
}

const char* RecordOptionHelp()
{
    // A string literal, so the pointer stays valid for the whole run and the caller frees nothing.
    // The ranges named here have to match the checks above.
    return "  --record SLOT[,KEY=VALUE]...  put a recording into slot SLOT (1..255), keys:\n"
           "      size=WxH        picture size (default 640x480; two cameras: the whole frame)\n"
           "      two             two cameras side by side\n"
           "      seconds=N       length in seconds (default 3), fps=N frames per second (30)\n"
           "      rate=16160|8080 sound rate (default 16160)\n"
           "      time=YYYY-MM-DDTHH:MM:SS  recording time (camera clock)\n"
           "      group=N         group key, lock=FLAGS lock flags (0x02 or 0x08: locked)\n"
           "      gains=X:Y:Z     G-sensor gains\n"
           "      lat=DEG,lon=DEG,heading=DEG,speed=KMH  start and motion of the GPS track\n"
           "      quality=Q       MJPEG quantiser 1 (best) .. 31\n"
           "      still           every frame the first one's picture (a parked car; quick to make)\n"
           "      nogps, nogsensor, noiq  leave that side data out\n"
           "      damaged         the header counts no frames (the camera cut off)\n";
}

}  // namespace zrcam
