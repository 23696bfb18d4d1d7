/*
 * Reads and appends the side chunks that lie behind the RIFF form. The readers share
 * ReadSideChunk, which searches from the start of the file on each call, moves the reader's file
 * position and hands over a malloc buffer that FreeData releases. The writers append at the
 * writer's position through WriteRawChunk, a header chunk ahead of the data it describes.
 */
#include "storage/ZRAVICodec.h"

#include <algorithm>
#include <cstring>

// *size is written only on success, so a caller must test the pointer before using it.
uint8_t* ZRAVICodec::ReadSideChunk(uint32_t id, uint32_t* size)
{
    FileIOInstance* f = File();
    if (!AVIDec::IsOpen() || !f->IsOpen())
        return nullptr;
    const int64_t fileSize = f->Seek(0, FileIOInstance::kFromEnd);
    AviChunkHead head{};
    if (fileSize < 8 || f->Seek(0, FileIOInstance::kFromStart) != 0 || f->Read(&head, 8) != 8 || head.id != avi::kRiff)
        return nullptr;
    // Each step uses the size in the head read last: a RIFF size of 1000 puts the first side chunk
    // at 1008, and if that holds 320 bytes the next is at 1336. The 64-bit sums keep a huge size
    // from wrapping back into the file.
    for (int64_t pos = 8 + int64_t{head.size}; pos + 8 <= fileSize; pos += 8 + int64_t{head.size}) {
        if (f->Seek(pos, FileIOInstance::kFromStart) != pos || f->Read(&head, 8) != 8)
            return nullptr;
        if (head.id != id)
            continue;
        // A size the file cannot hold is damage, not a reason to allocate.
        if (head.size == 0 || head.size > fileSize - pos - 8)
            return nullptr;
        auto* payload = static_cast<uint8_t*>(std::malloc(head.size));
        if (!payload)
            return nullptr;
        if (f->Read(payload, head.size) != head.size) {
            std::free(payload);
            return nullptr;
        }
        *size = head.size;
        return payload;
    }
    return nullptr;
}

GpsRecord* ZRAVICodec::ReadGpsData(uint32_t* size)
{
    return reinterpret_cast<GpsRecord*>(ReadSideChunk(avi::kGps1, size));
}

GSensorSample* ZRAVICodec::ReadGSensorData(uint32_t* size, GSensorHeader* header)
{
    // Zeroed first, so a missing header chunk leaves zeros and a short one fills only its leading
    // fields; a longer one is cut to the struct.
    if (header) {
        *header = {};
        uint32_t headerSize = 0;
        if (uint8_t* bytes = ReadSideChunk(avi::kGsrh, &headerSize)) {
            std::memcpy(header, bytes, std::min<size_t>(headerSize, sizeof *header));
            FreeData(bytes);
        }
    }
    return reinterpret_cast<GSensorSample*>(ReadSideChunk(avi::kGsr1, size));
}

uint8_t* ZRAVICodec::ReadIQData(uint32_t* size, IqHeader* header)
{
    if (header) {
        *header = {};
        uint32_t headerSize = 0;
        if (uint8_t* bytes = ReadSideChunk(avi::kIqdh, &headerSize)) {
            std::memcpy(header, bytes, std::min<size_t>(headerSize, sizeof *header));
            FreeData(bytes);
        }
    }
    return ReadSideChunk(avi::kIqd1, size);
}

// Every reader takes 36 bytes from the record: a shorter chunk is no record.
ZRAviHeader* ZRAVICodec::ReadRecordInfo(uint32_t* size)
{
    uint32_t found = 0;
    uint8_t* bytes = ReadSideChunk(avi::kZrh1, &found);
    if (bytes && found < sizeof(ZRAviHeader)) {
        FreeData(bytes);
        return nullptr;
    }
    // A record longer than 36 bytes is accepted, and its full chunk size is reported.
    if (bytes)
        *size = found;
    return reinterpret_cast<ZRAviHeader*>(bytes);
}

int ZRAVICodec::WriteGpsData(const void* data, uint32_t size) { return WriteRawChunk(avi::kGps1, data, size); }

int ZRAVICodec::WriteGSensorData(const void* data, uint32_t size, const GSensorHeader* header)
{
    // A failed header write stops here, so no samples follow a header that was not written; a null
    // header writes the samples alone.
    if (header && WriteRawChunk(avi::kGsrh, header, sizeof *header) != 0)
        return -1;
    return WriteRawChunk(avi::kGsr1, data, size);
}

int ZRAVICodec::WriteIQData(const void* data, uint32_t size, const IqHeader* header)
{
    if (header && WriteRawChunk(avi::kIqdh, header, sizeof *header) != 0)
        return -1;
    return WriteRawChunk(avi::kIqd1, data, size);
}

int ZRAVICodec::WriteRecordInfo(ZRAviHeader info) { return WriteRawChunk(avi::kZrh1, &info, sizeof info); }
