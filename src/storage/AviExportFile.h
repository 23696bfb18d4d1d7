#pragma once
// One AVI file of a group export in the making: its writer, the re-encoder of a
// one-camera export, the counts so far and the side data gathered from its
// recordings, which are written once when the file is closed.
#include <cstdint>
#include <string>
#include <vector>

#include "media/FFCodec.h"
#include "storage/FileEntry.h"
#include "storage/RecordingSound.h"
#include "storage/SideData.h"
#include "storage/ZRAVICodec.h"

class AviExportFile {
public:
    static constexpr int kRecordingsPerFile = 14;
    // The side data number a file's frames in 16 bits.
    static constexpr uint32_t kMaxFrames = 0xFFFF;

    AviExportFile() { writer.SetWriteBehind(kWriteBlock); }

    // Chunks are small; the file is written in blocks like a plain copy's.
    static constexpr size_t kWriteBlock = 2 << 20;
    ZRAVICodec writer;
    FFCodec recoder;
    bool reencode = false;
    int cropLeft = 0;         // 0 the left camera, 640 the right one
    bool open = false;        // between a successful Open and the close step
    std::string base;         // the output path without "-%d.avi"
    int number = 0;           // the "-%d" of the name
    std::string name;
    int32_t soundRate = kCardSoundRate;  // the file's first recording's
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
    // Whether a recording with this sound rate and up to `recordingFrames` video
    // frames may follow in this open file: the sound format is the file's one,
    // and the frames stay where the side data's 16-bit indexes reach them.
    bool Takes(int32_t rate, uint64_t recordingFrames) const;
    // "base-number.avi".
    std::string FileName() const;
    // Starts the next file: everything but the base name is forgotten, and the
    // number goes up by one.
    void Next();
};
