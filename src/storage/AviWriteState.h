#pragma once
// What AVIEnc keeps while writing a file: the header pieces as they will stand
// in the file, and the counts.
#include <string>
#include <vector>

#include "storage/AviFormat.h"
#include "storage/MediaEncoderInstance.h"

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

    int64_t headerSize = 0;   // bytes before the first "movi" list head
    int64_t writePos = 0;     // where the next chunk goes in the first part
    uint32_t moviSize = 4;    // size field of the first "movi" list
    int64_t partBytes = 0;    // chunk bytes of the current continuation part
    uint64_t audioBytes = 0;  // audio payload bytes of the first part

    uint32_t firstPartFrames = 0;
    uint32_t allFrames = 0;
    uint32_t partFrames = 0;
    int partNumber = 0;  // 0 while in the first RIFF part
    int64_t partHeadPos = 0;
    uint32_t idx1Bytes = 0;

    std::vector<AVIINDEX_ENTRY> index;
};
