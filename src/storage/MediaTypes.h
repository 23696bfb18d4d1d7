#pragma once
// The records that the recording reader hands to the playback engine.
#include <cstdint>

// Codec codes of MediaVideoFormat.
enum MediaVideoCodec : int32_t {
    kCodecNone = 0,
    kCodecRgb15 = 3,   // 15-bit RGB, little-endian
    kCodecRgb24 = 7,   // 24-bit RGB, BGR order
    kCodecMjpeg = 16,  // MJPEG in AVI
    kCodecJpeg = 17,   // read like MJPEG
};

struct MediaVideoFormat {
    int32_t codec;  // MediaVideoCodec
    int32_t width;
    int32_t height;
    int32_t lineBytes;  // 0 for MJPEG
};

// Audio types: 1 mono and 2 stereo of the small sample size, 3 mono and 4
// stereo of the large one (PCM 8/16 bits, IMA-ADPCM 4/8 bits); 0 no usable audio.
struct MediaAudioFormat {
    int32_t type;
    int32_t sampleRate;
};

struct MediaFrame;
using MediaFrameReleaseFn = void (*)(MediaFrame*);

// One compressed video frame. Shared by counting: a holder that keeps it raises
// refCount, and every holder gives it back through MediaFrameRelease. The count
// is a plain integer: holders on different threads must not release it at once.
struct MediaFrame {
    int32_t codec;
    int32_t width;
    int32_t height;
    int32_t lineBytes;
    uint32_t dataSize;  // bytes of the chunk; 0 when its data could not be had
    uint8_t* data;
    int32_t listTag;         // left 0 by the reader; the player's list index of the file
    const void* decoderTag;  // left null by the reader; the decoder that read it
    int64_t timeNs;
    int32_t frameIndex;
    int32_t refCount;  // 1 when made
    MediaFrameReleaseFn release;
    uint32_t capacity;  // bytes `data` can hold
};

// One audio chunk: the header and its payload in one allocation, payload behind the header.
struct MediaPacket {
    int32_t audioType;
    int32_t sampleRate;
    uint32_t payloadSize;
    uint8_t* payload;
    int32_t listTag;
    const void* decoderTag;
    int64_t timeNs;
    uint32_t capacity;  // bytes `payload` can hold
};

// One chunk of the movie data, as ReadChunk hands it out.
struct MediaChunk {
    uint32_t id;
    uint32_t size;
    uint8_t* data;
    uint32_t capacity;
};

// A zero-filled frame with the format's fields and a data buffer of `capacity`
// bytes, refCount 1, released by freeing both; null when memory is short.
MediaFrame* MediaFrameAlloc(const MediaVideoFormat& format, uint32_t capacity);
// Grows a frame made by MediaFrameAlloc to hold `capacity` bytes; false when it
// cannot (memory short, or a frame whose buffer belongs to someone else).
bool MediaFrameReserve(MediaFrame* frame, uint32_t capacity);
// Drops one reference; the frame's release function runs when the last one goes.
void MediaFrameRelease(MediaFrame* frame);

MediaPacket* MediaPacketAlloc(uint32_t payloadCapacity);
void MediaPacketFree(MediaPacket* packet);

MediaChunk* MediaChunkAlloc(uint32_t capacity);
bool MediaChunkReserve(MediaChunk* chunk, uint32_t capacity);
void MediaChunkFree(MediaChunk* chunk);
