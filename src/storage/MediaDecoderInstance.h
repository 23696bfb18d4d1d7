#pragma once
// Reader interface of one recording: open, stream formats, compressed video
// frames and audio packets with their times in nanoseconds, and seeking.
#include <cstdint>

#include "storage/AviFormat.h"
#include "storage/MediaTypes.h"

class MediaDecoderInstance {
public:
    // parse 0 only checks the RIFF header (enough for the side-data reads);
    // otherwise the file is walked. 0 opened, 1 failed. A file still open is closed first.
    virtual int Open(const char* path, int parse) = 0;
    virtual bool IsOpen() = 0;
    virtual void Close() = 0;
    // Null when closed.
    virtual const MediaVideoFormat* GetVideoFormat() = 0;
    // Null when closed or when the file has no usable audio (type 0).
    virtual const MediaAudioFormat* GetAudioFormat() = 0;
    virtual const WaveFormat* GetWaveFormat() = 0;
    // The next video or audio chunk, null at the end; *chunk is made when null.
    virtual MediaChunk* ReadChunk(MediaChunk** chunk) = 0;
    virtual void FreeChunk(MediaChunk* chunk) = 0;
    // Skips `skip` frames, then fills `frame` (whose data buffer must hold the
    // chunk: one that does not comes back with data size 0); null at the end.
    virtual MediaFrame* ReadVideoInto(MediaFrame* frame, int skip) = 0;
    // As ReadVideoInto; when *frame is null a new frame is made and stored there.
    virtual MediaFrame* ReadVideo(MediaFrame** frame, int skip) = 0;
    virtual void SkipVideo(int count) = 0;
    virtual MediaFrame* ReadNextVideo(MediaFrame** frame) = 0;
    // Fills `packet` (its payload must hold the chunk, else payload size 0); null at the end.
    virtual MediaPacket* ReadAudioInto(MediaPacket* packet) = 0;
    // As ReadAudioInto; *packet is made (or remade larger) and stored there.
    virtual MediaPacket* ReadAudio(MediaPacket** packet) = 0;
    virtual void SkipAudio() = 0;
    virtual void ReleaseFrame(MediaFrame* frame) = 0;
    virtual void FreePacket(MediaPacket* packet) = 0;
    // Nanoseconds per frame; 0 when closed.
    virtual uint64_t GetFrameDuration() = 0;
    // Video rate / scale; 0 when closed or when the scale is 0.
    virtual uint32_t GetFps() = 0;
    virtual uint32_t GetTotalFrames() = 0;
    // Lands on the first frame of the second that holds `frame`; the frame
    // index reached, or -1 without an index.
    virtual int32_t SeekVideo(int32_t frame) = 0;
    virtual int32_t Seek(int32_t frame) = 0;
    // Current frame index times the frame duration, in nanoseconds.
    virtual int64_t GetPosition() = 0;
    virtual int32_t GetFrameIndex() = 0;

protected:
    ~MediaDecoderInstance() = default;
};
