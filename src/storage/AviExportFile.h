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
    int cropLeft = 0;   // 0 the left camera, 640 the right one
    bool open = false;  // between a successful Open and the close step
    std::string base;   // the output path without "-%d.avi"
    int number = 0;     // the "-%d" of the name
    std::string name;
    int32_t soundRate = kCardSoundRate;  // the file's first recording's
    int recordings = 0;
    uint32_t frames = 0;     // video frames written, index-only repeats included
    FileEntry firstEntry{};  // for the recording-info chunk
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

    // Room for one second of 16-bit sound that stays until the writes that
    // refer to it are written; null when the writes that had to go out first failed.
    uint8_t* SoundSecond();
    // A copy of the frame at `data` that stays as long; null as for SoundSecond.
    uint8_t* KeptCopy(const uint8_t* data, uint32_t size);
    // Sends the gathered writes to the file and waits for them; false when one
    // failed. Every buffer they referred to may then change.
    bool FlushWrites();
    // Hands the gathered writes over to be written while the caller goes on,
    // after those handed over before are written; false when one of those
    // failed. The buffers of the writes handed over now stay unchanged until
    // the next WriteBehind or FlushWrites; those of the writes before may change.
    bool WriteBehind();

private:
    // What the writes gathered since the last hand-over refer to, and the same
    // for the writes handed over: they take turns.
    struct Kept {
        std::unique_ptr<uint8_t[]> sound;  // kSoundSeconds seconds
        int soundUsed = 0;
        std::vector<uint8_t> copy;
        bool copyKept = false;
    };
    Kept m_kept[2];
    int m_gathering = 0;
};
