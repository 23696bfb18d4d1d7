#pragma once
// One AVI file of a group export in the making: its writer, the re-encoder of a
// one-camera export, the counts so far and the side data gathered from its
// recordings, which are written once when the file is closed. The writer
// gathers its writes and refers to the chunks where they lie (the card's bytes
// in the source's work buffer, the sound decoded here) until FlushWrites; the
// card source keeps one for its life, so that its buffers are made once.
#include <cstdint>
#include <memory>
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

    // Seconds of sound decoded before the writes that refer to them must go out.
    static constexpr int kSoundSeconds = 16;
    static constexpr size_t kSecondBytes = size_t{kCardSoundRate} * 2;  // 16-bit samples

    AviExportFile() { writer.SetGatherWrites(true); }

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
    // Starts the first file of a group with output base `path`.
    void Begin(const std::string& path);

    // Room for one second of 16-bit sound that stays until FlushWrites; null
    // when the writes that had to go out first failed.
    uint8_t* SoundSecond();
    // A copy of the frame at `data` that stays until FlushWrites; null when the
    // writes that referred to the copy before failed.
    uint8_t* KeptCopy(const uint8_t* data, uint32_t size);
    // Sends the gathered writes to the file; false when one failed. The buffers
    // they referred to may then change.
    bool FlushWrites();

private:
    std::unique_ptr<uint8_t[]> m_sound;  // kSoundSeconds seconds
    int m_soundUsed = 0;
    std::vector<uint8_t> m_copy;
    bool m_copyKept = false;
};
