#pragma once
// The header pieces of a file that AVIEnc writes, as they stand in the file, and
// the counts it keeps while writing.
#include <string>
#include <vector>

#include "storage/AviFormat.h"
#include "storage/MediaEncoderInstance.h"

#pragma pack(push, 1)

struct AviFileHead {           // at 0
    AviListHead riff;          // [0x00] "RIFF", size, "AVI "
    AviListHead hdrl;          // [0x0C] "LIST", header size - 20, "hdrl"
    AviChunkHead avihHead;     // [0x18] "avih", 56
    AviMainHeader avih;        // [0x20]
};
static_assert(sizeof(AviFileHead) == 88);

struct AviVideoStreamList {    // follows the file head
    AviListHead strl;          // [0x00] "LIST", 108, "strl"
    AviChunkHead strhHead;     // [0x0C] "strh", 48
    AviStreamHeader strh;      // [0x14]
    AviChunkHead strfHead;     // [0x44] "strf", 40
    BitmapInfoHeader strf;     // [0x4C]
};
static_assert(sizeof(AviVideoStreamList) == 116);

struct AviAudioStreamList {
    AviListHead strl;          // [0x00] "LIST", 84, "strl"
    AviChunkHead strhHead;     // [0x0C] "strh", 48
    AviStreamHeader strh;      // [0x14]
    AviChunkHead strfHead;     // [0x44] "strf", 16
    WaveFormat strf;           // [0x4C]
};
static_assert(sizeof(AviAudioStreamList) == 92);

struct AviOdmlList {
    AviListHead odml;          // [0x00] "LIST", 16, "odml"
    AviChunkHead dmlhHead;     // [0x0C] "dmlh", 4
    uint32_t totalFrames;      // [0x14] frames of all parts
};
static_assert(sizeof(AviOdmlList) == 24);

struct AviContinuationHead {   // a "RIFF" "AVIX" part
    AviListHead riff;          // [0x00] "RIFF", part bytes + 16, "AVIX"
    AviListHead movi;          // [0x0C] "LIST", part bytes + 4, "movi"
};
static_assert(sizeof(AviContinuationHead) == 24);

#pragma pack(pop)

struct AviWriteState {
    std::string name;
    MediaVideoFormat video{};
    MediaAudioFormat audio{};
    bool hasVideo = false;
    bool hasAudio = false;
    int channels = 0;
    int bits = 0;

    AviFileHead fileHead{};
    AviVideoStreamList videoList{};
    AviAudioStreamList audioList{};
    AviOdmlList odml{};
    AviListHead moviHead{};

    int64_t headerSize = 0;     // bytes before the first "movi" list head
    int64_t writePos = 0;       // where the next chunk goes in the first part
    uint32_t moviSize = 4;      // size field of the first "movi" list
    int64_t partBytes = 0;      // chunk bytes of the current continuation part
    uint64_t audioBytes = 0;    // audio payload bytes of the first part

    uint32_t firstPartFrames = 0;
    uint32_t allFrames = 0;
    uint32_t partFrames = 0;
    int partNumber = 0;         // 0 while in the first RIFF part
    int64_t partHeadPos = 0;
    uint32_t idx1Bytes = 0;

    std::vector<AVIINDEX_ENTRY> index;
};
