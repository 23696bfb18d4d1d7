#pragma once
// Writer interface of one recording file.
#include <cstdint>

#include "storage/MediaTypes.h"

#pragma pack(push, 1)
// How the video stream is described in the file's headers.
struct AviStreamDesc {
    uint32_t handler;        // [0x00] e.g. "MJPG"
    uint32_t compression;    // [0x04] e.g. "MJPG"
    uint32_t bytesPerPixel;  // [0x08]
};
#pragma pack(pop)
static_assert(sizeof(AviStreamDesc) == 12);

class MediaEncoderInstance {
public:
    // 0 opened, 1 failed; an open file is closed first. Either format may be
    // null (or of codec / type 0) for a file without that stream.
    virtual int Open(const char* name, const MediaVideoFormat* video, const AviStreamDesc* desc, int fps,
                     const MediaAudioFormat* audio) = 0;
    // 0, or -1 when a write failed.
    virtual int WriteVideo(const MediaFrame* frame) = 0;
    virtual int WriteAudio(const MediaPacket* packet) = 0;
    // Appends the index (or closes the last continuation part); 0, or -1 when a write failed.
    virtual int Finish() = 0;
    // Rewrites the header with the final counts and closes the file; 0, or -1 when a write failed.
    virtual int Close() = 0;
    virtual bool IsOpen() = 0;

protected:
    ~MediaEncoderInstance() = default;
};
