#pragma once
// Side data of a recording: GPS records, G-sensor samples, the opaque IQ block
// and the recording-info record, as stored in card slots and AVI side chunks.
#include <cstdint>

#include "storage/AviFormat.h"
#include "storage/ZrTime.h"

namespace avi {
inline constexpr uint32_t kGps1 = FourCC("gps1");
inline constexpr uint32_t kGsrh = FourCC("gsrh");
inline constexpr uint32_t kGsr1 = FourCC("gsr1");
inline constexpr uint32_t kIqdh = FourCC("iqdh");
inline constexpr uint32_t kIqd1 = FourCC("iqd1");
inline constexpr uint32_t kZrh1 = FourCC("zrh1");
}  // namespace avi

#pragma pack(push, 1)

struct GpsRecord {
    uint16_t index;       // [0x00] video frame the record belongs to
    char status;          // [0x02] 'A'/'C' ddmm.mmmm, 'B' decimal degrees, 'V' no fix
    uint16_t latInt;      // [0x03]
    uint16_t latFrac;     // [0x05]
    uint8_t latDigits;    // [0x07]
    char latHemisphere;   // [0x08] 'N' or 'S'
    uint16_t lonInt;      // [0x09]
    uint16_t lonFrac;     // [0x0B]
    uint8_t lonDigits;    // [0x0D]
    char lonHemisphere;   // [0x0E] 'E' or 'W'
    uint16_t speedInt;    // [0x0F] knots
    uint8_t speedFrac;    // [0x11]
    uint8_t speedDigits;  // [0x12]
    uint16_t fourth;      // [0x13] passed on by the player
    uint8_t unused1[2];   // [0x15]
    ZrTime fixTime;       // [0x17]
    uint8_t unused2[3];   // [0x1D]
};
static_assert(sizeof(GpsRecord) == 32);

struct GSensorSample {
    uint16_t index;  // [0x00] video frame
    int16_t x;       // [0x02]
    int16_t y;       // [0x04]
    int16_t z;       // [0x06]
};
static_assert(sizeof(GSensorSample) == 8);

struct GSensorHeader {
    uint32_t size;  // [0x00] bytes of the samples
    uint8_t gainX;  // [0x04]
    uint8_t gainY;  // [0x05]
    uint8_t gainZ;  // [0x06]
};
static_assert(sizeof(GSensorHeader) == 7);

struct IqHeader {
    uint32_t magic;  // [0x00] "ZRIQ" on the card
    uint32_t size;   // [0x04] payload bytes
    uint32_t third;  // [0x08]
};
static_assert(sizeof(IqHeader) == 12);

// The recording-info record.
struct ZRAviHeader {
    char tag[4];            // [0x00] "0400" in exported files; not checked
    uint8_t listEntry[11];  // [0x04] exported: first bytes of the card list entry
    uint8_t resolution;     // [0x0F] ResolutionCode
    uint8_t tablePosition;  // [0x10] listed card recordings: the file-table position; files: 0
    uint8_t fps;            // [0x11]
    ZrTime time;            // [0x12]
    uint16_t usedMiB;       // [0x18] card: used size; exported: high half of the first cluster
    uint8_t lock;           // [0x1A]
    uint8_t noFrames;       // [0x1B] 1 when the recording has no frames
    uint8_t group;          // [0x1C] group key
    uint8_t entryByte25;    // [0x1D]
    uint16_t clusterLow;    // [0x1E]
    uint32_t totalFrames;   // [0x20]
};
static_assert(sizeof(ZRAviHeader) == 36);

#pragma pack(pop)

// 1 1280x720, 2 640x480, 3 720x480, 4 720x576, 5 1280x480 (two cameras),
// 6 640x360 and 640x390, 0 anything else.
uint8_t ResolutionCode(uint32_t width, uint32_t height);

// A GPS value with integer part i, fraction digits f and d digits: i + f / 10^d.
double GpsValue(uint32_t whole, uint32_t fraction, uint8_t digits);
// A coordinate in decimal degrees: for the degrees-and-minutes forms ('A', 'C')
// ((i mod 100) + f / 10^d) / 60 + i div 100, negative for 'S' and 'W'; for 'B'
// i + f / 10^d with no sign from the hemisphere.
double GpsCoordinate(char status, uint16_t whole, uint16_t fraction, uint8_t digits, char hemisphere);
