#pragma once
// What AVIDec knows of one open file: its headers, the movie data lists, the
// index, and where the next video, audio and chunk reads continue.
#include <cstdint>
#include <vector>

#include "storage/AviFormat.h"
#include "storage/MediaTypes.h"

struct AviMovieSpan {
    int64_t start;  // file position just after the "movi" list type
    int64_t size;   // list size less the list type, cut to what the file holds
};

struct AviReadState {
    int64_t fileSize = 0;
    uint32_t riffSize = 0;
    uint32_t lastStreamType = 0;  // "vids" or "auds": where the next "strf" belongs
    AviMainHeader mainHeader{};
    uint32_t odmlTotalFrames = 0;  // frames of all parts, from "dmlh" when present
    AviStreamHeader videoStream{};
    AviStreamHeader audioStream{};
    BitmapInfoHeader bitmap{};
    WaveFormat wave{};
    std::vector<AviMovieSpan> movie;
    std::vector<AVIINDEX_ENTRY> index;
    bool indexFound = false;  // an "idx1" chunk was met, even an empty one
    MediaVideoFormat videoFormat{};
    MediaAudioFormat audioFormat{};

    int64_t audioScanPos = 0;
    int64_t videoScanPos = 0;
    int64_t chunkScanPos = 0;
    uint32_t audioIndexPos = 0;
    uint32_t videoIndexPos = 0;
    uint32_t chunkIndexPos = 0;

    int32_t frameIndex = 0;
    int32_t dummyFrames = 0;
    int32_t audioPacketIndex = 0;

    bool HasIndex() const { return !index.empty(); }
    uint32_t Fps() const { return videoStream.scale ? videoStream.rate / videoStream.scale : 0; }
    // The first movie span, against which index offsets count.
    const AviMovieSpan& First() const { return movie.front(); }
};
