#pragma once
// Reader of one recording in the RIFF AVI container: MJPEG video chunks, PCM or
// IMA-ADPCM audio chunks and an "idx1" index, through a FileIOInstance, so that
// the same reader plays a file on a disk or a recording straight from its card slot.
//
// Tuned to the camera's files: one audio chunk follows each second of video, and
// a seek lands on the first frame of a second, shifting the video time stamps by
// "dummy frames" so that video and audio stay on the same one-second grid.
#include <algorithm>
#include <memory>

#include "storage/AviReadState.h"
#include "storage/FileIOInstance.h"
#include "storage/MediaDecoderInstance.h"

class AVIDec : public MediaDecoderInstance {
public:
    // `file` is not owned and must outlive the reader.
    explicit AVIDec(FileIOInstance* file) : m_file(file) {}
    virtual ~AVIDec();
    AVIDec(const AVIDec&) = delete;
    AVIDec& operator=(const AVIDec&) = delete;

    int Open(const char* path, int parse) override;
    bool IsOpen() override { return m_state != nullptr; }
    void Close() override;
    const MediaVideoFormat* GetVideoFormat() override;
    const MediaAudioFormat* GetAudioFormat() override;
    const WaveFormat* GetWaveFormat() override;
    MediaChunk* ReadChunk(MediaChunk** chunk) override;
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
    uint32_t GetFps() override { return m_state ? m_state->Fps() : 0; }
    // The main header counts the first RIFF part only; a file continued in
    // "AVIX" parts says how many frames all of them hold in its "dmlh".
    uint32_t GetTotalFrames() override
    {
        return m_state ? std::max(m_state->mainHeader.totalFrames, m_state->odmlTotalFrames) : 0;
    }
    int32_t SeekVideo(int32_t frame) override;
    int32_t Seek(int32_t frame) override { return SeekVideo(frame); }
    int64_t GetPosition() override;
    int32_t GetFrameIndex() override { return m_state ? m_state->frameIndex : 0; }

    int DummyFrames() const { return m_state ? m_state->dummyFrames : 0; }

protected:
    // The open file, for the side-data reads of the codec classes.
    FileIOInstance* File() const { return m_file; }
    const AviReadState* State() const { return m_state.get(); }

private:
    // Where a chunk's payload lies: size -1 none found, 0 when its data is not in the file.
    struct ChunkRef {
        int64_t pos = 0;
        int64_t size = -1;
    };
    struct IdSet {
        uint32_t a, b, c;
        bool Has(uint32_t id) const { return id && (id == a || id == b || id == c); }
    };

    bool Parse();
    int64_t WalkChunk(int64_t pos, int depth);
    void WalkContinuationParts(int64_t pos);
    int64_t WalkList(int64_t pos, uint32_t size, int depth);
    void ReadRecord(void* record, size_t recordSize, uint32_t chunkSize);
    void ReadIndex(int64_t pos, uint32_t size);
    int64_t NextChunkPos(int64_t pos, uint32_t size, int64_t limit);
    void DeriveFormats();

    bool UseIndex() const;
    ChunkRef EntryRef(const AVIINDEX_ENTRY& entry) const;
    ChunkRef FindChunk(uint32_t& indexPos, int64_t& scanPos, IdSet ids);
    ChunkRef FindIndexed(uint32_t& indexPos, IdSet ids);
    ChunkRef FindScanned(int64_t& scanPos, IdSet ids);
    ChunkRef NextVideo();
    ChunkRef NextAudio();
    MediaFrame* ReadVideoFrame(MediaFrame* frame, MediaFrame** made, int skip);
    MediaPacket* ReadAudioPacket(MediaPacket* packet, MediaPacket** made);
    uint32_t DefaultBufferSize() const;
    bool ReadAt(int64_t pos, void* buffer, int64_t n);

    void ResetPositions();
    bool WalkIndexForSeek(int32_t target, uint32_t& chosenEntry, int32_t& chosenFrame);
    void AlignToSecond();

    FileIOInstance* m_file;
    std::unique_ptr<AviReadState> m_state;
};
