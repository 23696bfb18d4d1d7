#pragma once
// One AVI file of a group export in the making: its writer, the re-encoder of a
// one-camera export, the counts so far and the side data gathered from its
// recordings, which are written once when the file is closed.
#include <cstdint>
#include <string>
#include <vector>

#include "media/FFCodec.h"
#include "storage/FileEntry.h"
#include "storage/SideData.h"
#include "storage/ZRAVICodec.h"

class AviExportFile {
public:
    static constexpr int kRecordingsPerFile = 14;

    AviExportFile() { writer.SetWriteBehind(kWriteBlock); }

    // Chunks are small; the file is written in blocks like a plain copy's.
    static constexpr size_t kWriteBlock = 2 << 20;
    ZRAVICodec writer;
    FFCodec recoder;
    bool reencode = false;
    int cropLeft = 0;         // 0 the left camera, 640 the right one
    bool open = false;        // between a successful Open and the close step
    int number = 0;           // the "-%d" of the name
    std::string name;
    int recordings = 0;
    uint32_t frames = 0;      // video frames written, index-only repeats included
    FileEntry firstEntry{};   // for the recording-info chunk
    uint8_t gains[3] = {};
    IqHeader iqHeader{};
    std::vector<uint8_t> gps;
    std::vector<uint8_t> gsensor;
    std::vector<uint8_t> iq;

    // The record of the file's recordings as its info chunk carries it.
    ZRAviHeader RecordInfo() const;
    // Starts the next file: everything but the number is forgotten.
    void Reset();
};
