/*
 * Allocates, grows and frees the frames, packets and chunks that carry media data, all on the C
 * heap so that realloc can enlarge a buffer. Frames and chunks keep their data in a separate
 * block, which can move while their own address stays; a packet is one block of fixed capacity.
 * Only frames are counted, and the last release goes through the function stored in the frame.
 */
#include "storage/MediaTypes.h"

#include <cstdlib>
#include <cstring>

namespace {

void FreeOwnedFrame(MediaFrame* frame)
{
    std::free(frame->data);
    std::free(frame);
}

bool Regrow(uint8_t*& data, uint32_t& capacity, uint32_t wanted)
{
    if (wanted <= capacity)
        return true;
    // On failure realloc leaves the old block intact, so data and capacity stay as they were.
    auto* grown = static_cast<uint8_t*>(std::realloc(data, wanted));
    if (!grown)
        return false;
    data = grown;
    capacity = wanted;
    return true;
}

}  // namespace

MediaFrame* MediaFrameAlloc(const MediaVideoFormat& format, uint32_t capacity)
{
    auto* frame = static_cast<MediaFrame*>(std::calloc(1, sizeof(MediaFrame)));
    if (!frame)
        return nullptr;
    // malloc(0) may return null, which would look like a shortage, so at least one byte is asked
    // for.
    frame->data = static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1));
    if (!frame->data) {
        std::free(frame);
        return nullptr;
    }
    frame->codec = format.codec;
    frame->width = format.width;
    frame->height = format.height;
    frame->lineBytes = format.lineBytes;
    frame->capacity = capacity;
    frame->refCount = 1;
    frame->release = FreeOwnedFrame;
    return frame;
}

bool MediaFrameReserve(MediaFrame* frame, uint32_t capacity)
{
    // A buffer from elsewhere must not go to realloc, so the answer is only whether the size
    // already fits.
    if (frame->release != FreeOwnedFrame)
        return capacity <= frame->capacity;
    return Regrow(frame->data, frame->capacity, capacity);
}

void MediaFrameRelease(MediaFrame* frame)
{
    if (!frame)
        return;
    // With two holders, the first call takes the count from 2 to 1 and frees nothing; the second
    // finds 1 and releases.
    if (frame->refCount-- == 1 && frame->release)
        frame->release(frame);
}

MediaPacket* MediaPacketAlloc(uint32_t payloadCapacity)
{
    auto* packet = static_cast<MediaPacket*>(std::calloc(1, sizeof(MediaPacket) + payloadCapacity));
    if (!packet)
        return nullptr;
    packet->payload = reinterpret_cast<uint8_t*>(packet + 1);
    packet->capacity = payloadCapacity;
    return packet;
}

void MediaPacketFree(MediaPacket* packet) { std::free(packet); }

MediaChunk* MediaChunkAlloc(uint32_t capacity)
{
    auto* chunk = static_cast<MediaChunk*>(std::calloc(1, sizeof(MediaChunk)));
    if (!chunk)
        return nullptr;
    chunk->data = static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1));
    if (!chunk->data) {
        std::free(chunk);
        return nullptr;
    }
    chunk->capacity = capacity;
    return chunk;
}

bool MediaChunkReserve(MediaChunk* chunk, uint32_t capacity) { return Regrow(chunk->data, chunk->capacity, capacity); }

void MediaChunkFree(MediaChunk* chunk)
{
    if (!chunk)
        return;
    std::free(chunk->data);
    std::free(chunk);
}
