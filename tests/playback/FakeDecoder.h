#pragma once
// A recording reader with no file behind it: frames and packets are made up
// from a description, each payload starting with its frame or packet number,
// so that a test sees exactly which ones reached the player's outputs.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "storage/MediaDecoderInstance.h"

namespace zrtest {

struct FakeFile {
    int32_t frames = 90;
    uint32_t fps = 30;
    uint64_t frameDurationNs = 33333000;
    int32_t codec = kCodecMjpeg;
    uint32_t frameBytes = 64;
    bool audio = true;
    uint32_t audioBytes = 8192;
    bool index = true;         // without one, seeks answer -1 and start over
    int openResult = 0;        // what Open answers
    int64_t totalFrames = -1;  // what the header claims; -1: `frames`
    uint32_t readCostMs = 0;   // clock time each video read takes
};

// One read the player made: where the reader stood and how many frames it skipped.
struct FakeRead {
    int32_t frameIndex;
    int32_t skip;
};

class FakeDecoder final : public MediaDecoderInstance {
public:
    // Paths are looked up in `files`, which the test fills before opening.
    explicit FakeDecoder(const std::map<std::string, FakeFile>* files) : m_files(files) {}
    ~FakeDecoder() = default;

    int Open(const char* path, int parse) override;
    bool IsOpen() override;
    void Close() override;
    const MediaVideoFormat* GetVideoFormat() override;
    const MediaAudioFormat* GetAudioFormat() override;
    const WaveFormat* GetWaveFormat() override { return nullptr; }
    MediaChunk* ReadChunk(MediaChunk**) override { return nullptr; }
    void FreeChunk(MediaChunk* chunk) override { MediaChunkFree(chunk); }
    MediaFrame* ReadVideoInto(MediaFrame* frame, int skip) override;
    MediaFrame* ReadVideo(MediaFrame** frame, int skip) override;
    void SkipVideo(int count) override;
    MediaFrame* ReadNextVideo(MediaFrame** frame) override { return ReadVideo(frame, 0); }
    MediaPacket* ReadAudioInto(MediaPacket* packet) override;
    MediaPacket* ReadAudio(MediaPacket** packet) override;
    void SkipAudio() override;
    void ReleaseFrame(MediaFrame* frame) override { MediaFrameRelease(frame); }
    void FreePacket(MediaPacket* packet) override { MediaPacketFree(packet); }
    uint64_t GetFrameDuration() override;
    uint32_t GetFps() override;
    uint32_t GetTotalFrames() override;
    int32_t SeekVideo(int32_t frame) override;
    int32_t Seek(int32_t frame) override { return SeekVideo(frame); }
    int64_t GetPosition() override;
    int32_t GetFrameIndex() override;

    std::vector<FakeRead> Reads();
    std::string Path();
    int Opens();

private:
    MediaFrame* Fill(MediaFrame* frame, int skip);
    int32_t Seconds() const;

    const std::map<std::string, FakeFile>* m_files;
    std::mutex m_mutex;  // the log is read by the test while the player's threads read
    bool m_open = false;
    FakeFile m_file;
    std::string m_path;
    MediaVideoFormat m_video{};
    MediaAudioFormat m_audioFormat{};
    int32_t m_frameIndex = 0;
    int32_t m_audioIndex = 0;
    int m_opens = 0;
    std::vector<FakeRead> m_reads;
};

}  // namespace zrtest
