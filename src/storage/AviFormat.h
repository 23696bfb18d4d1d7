#pragma once
// On-disk records of the RIFF AVI container, little-endian, packed.
#include <cstdint>
#include <cstring>

#include "storage/LittleEndian.h"

// A four-character code as it is stored: its first character in the lowest byte.
constexpr uint32_t FourCC(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

namespace avi {
inline constexpr uint32_t kRiff = FourCC("RIFF");
inline constexpr uint32_t kList = FourCC("LIST");
inline constexpr uint32_t kAvi = FourCC("AVI ");
inline constexpr uint32_t kAvix = FourCC("AVIX");
inline constexpr uint32_t kMovi = FourCC("movi");
inline constexpr uint32_t kAvih = FourCC("avih");
inline constexpr uint32_t kStrh = FourCC("strh");
inline constexpr uint32_t kStrf = FourCC("strf");
inline constexpr uint32_t kIdx1 = FourCC("idx1");
inline constexpr uint32_t kDmlh = FourCC("dmlh");
inline constexpr uint32_t kVids = FourCC("vids");
inline constexpr uint32_t kAuds = FourCC("auds");
inline constexpr uint32_t kMjpg = FourCC("MJPG");
inline constexpr uint32_t kVideoDb = FourCC("00db");
inline constexpr uint32_t kVideoDc = FourCC("00dc");
inline constexpr uint32_t kAudioWb = FourCC("01wb");
}  // namespace avi

#pragma pack(push, 1)

struct AviChunkHead {
    uint32_t id;    // [0x00]
    uint32_t size;  // [0x04] payload bytes, the head not counted
};
static_assert(sizeof(AviChunkHead) == 8);

struct AviListHead {
    AviChunkHead head;  // [0x00] "LIST" or "RIFF", size
    uint32_t type;      // [0x08] list type or form
};
static_assert(sizeof(AviListHead) == 12);

struct AviMainHeader {             // payload of "avih"
    uint32_t microSecPerFrame;     // [0x00]
    uint32_t maxBytesPerSec;       // [0x04]
    uint32_t paddingGranularity;   // [0x08]
    uint32_t flags;                // [0x0C]
    uint32_t totalFrames;          // [0x10]
    uint32_t initialFrames;        // [0x14]
    uint32_t streams;              // [0x18]
    uint32_t suggestedBufferSize;  // [0x1C]
    uint32_t width;                // [0x20]
    uint32_t height;               // [0x24]
    uint32_t reserved[4];          // [0x28]
};
static_assert(sizeof(AviMainHeader) == 56);

struct AviStreamHeader {           // payload of "strh"
    uint32_t type;                 // [0x00] "vids" or "auds"
    uint32_t handler;              // [0x04] "MJPG", or zero for uncompressed video
    uint32_t flags;                // [0x08]
    uint16_t priority;             // [0x0C]
    uint16_t language;             // [0x0E]
    uint32_t initialFrames;        // [0x10]
    uint32_t scale;                // [0x14]
    uint32_t rate;                 // [0x18] rate / scale = frames (or samples) per second
    uint32_t start;                // [0x1C]
    uint32_t length;               // [0x20]
    uint32_t suggestedBufferSize;  // [0x24]
    uint32_t quality;              // [0x28]
    uint32_t sampleSize;           // [0x2C]
};
static_assert(sizeof(AviStreamHeader) == 48);

struct BitmapInfoHeader {   // payload of the video "strf"
    uint32_t size;          // [0x00]
    int32_t width;          // [0x04]
    int32_t height;         // [0x08]
    uint16_t planes;        // [0x0C]
    uint16_t bitCount;      // [0x0E]
    uint32_t compression;   // [0x10]
    uint32_t sizeImage;     // [0x14]
    int32_t xPelsPerMeter;  // [0x18]
    int32_t yPelsPerMeter;  // [0x1C]
    uint32_t clrUsed;       // [0x20]
    uint32_t clrImportant;  // [0x24]
};
static_assert(sizeof(BitmapInfoHeader) == 40);

struct WaveFormat {           // first 16 bytes of the audio "strf"
    uint16_t formatTag;       // [0x00] 1 PCM, 17 IMA-ADPCM
    uint16_t channels;        // [0x02]
    uint32_t samplesPerSec;   // [0x04]
    uint32_t avgBytesPerSec;  // [0x08]
    uint16_t blockAlign;      // [0x0C]
    uint16_t bitsPerSample;   // [0x0E]
};
static_assert(sizeof(WaveFormat) == 16);

struct AVIINDEX_ENTRY {  // one entry of "idx1"
    uint32_t chunkId;    // [0x00]
    uint32_t flags;      // [0x04]
    uint32_t offset;     // [0x08] from the "movi" list type of the first movie list
    uint32_t size;       // [0x0C] payload bytes
};
static_assert(sizeof(AVIINDEX_ENTRY) == 16);

// The head of a file as the writer lays it out.
struct AviFileHead {        // at 0
    AviListHead riff;       // [0x00] "RIFF", size, "AVI "
    AviListHead hdrl;       // [0x0C] "LIST", header size - 20, "hdrl"
    AviChunkHead avihHead;  // [0x18] "avih", 56
    AviMainHeader avih;     // [0x20]
};
static_assert(sizeof(AviFileHead) == 88);

struct AviVideoStreamList {  // follows the file head
    AviListHead strl;        // [0x00] "LIST", 108, "strl"
    AviChunkHead strhHead;   // [0x0C] "strh", 48
    AviStreamHeader strh;    // [0x14]
    AviChunkHead strfHead;   // [0x44] "strf", 40
    BitmapInfoHeader strf;   // [0x4C]
};
static_assert(sizeof(AviVideoStreamList) == 116);

struct AviAudioStreamList {
    AviListHead strl;       // [0x00] "LIST", 84, "strl"
    AviChunkHead strhHead;  // [0x0C] "strh", 48
    AviStreamHeader strh;   // [0x14]
    AviChunkHead strfHead;  // [0x44] "strf", 16
    WaveFormat strf;        // [0x4C]
};
static_assert(sizeof(AviAudioStreamList) == 92);

struct AviOdmlList {
    AviListHead odml;       // [0x00] "LIST", 16, "odml"
    AviChunkHead dmlhHead;  // [0x0C] "dmlh", 4
    uint32_t totalFrames;   // [0x14] frames of all parts
};
static_assert(sizeof(AviOdmlList) == 24);

struct AviContinuationHead {  // a "RIFF" "AVIX" part
    AviListHead riff;         // [0x00] "RIFF", part bytes + 16, "AVIX"
    AviListHead movi;         // [0x0C] "LIST", part bytes + 4, "movi"
};
static_assert(sizeof(AviContinuationHead) == 24);

#pragma pack(pop)
