#pragma once
// A recording read straight from its 128 MiB slot on the opened card: frames and
// packets through AVIDec, and the side data from the slot's fixed blocks.
// Positions count from the slot's start.
#include "storage/AVIDec.h"
#include "storage/AVIEnc.h"
#include "storage/QDiskFileIO.h"
#include "storage/ZRAVICodecInstance.h"

struct ZRCardAVICodecFiles {
    QDiskFileIO readerFile;
    QDiskFileIO writerFile;
};

class ZRCardAVICodec : private ZRCardAVICodecFiles, public AVIDec, public AVIEnc, public ZRAVICodecInstance {
public:
    ZRCardAVICodec() : AVIDec(&readerFile), AVIEnc(&writerFile) {}
    ~ZRCardAVICodec() = default;

    // Side-data reads need the recording opened through AVIDec::Open with its
    // card name (parse 0 is enough). A read that finds nothing sets *size to 0.
    GpsRecord* ReadGpsData(uint32_t* size) override;
    GSensorSample* ReadGSensorData(uint32_t* size, GSensorHeader* header) override;
    uint8_t* ReadIQData(uint32_t* size, IqHeader* header) override;
    // Built from the slot's header sector: resolution, frame rate, time, frames,
    // group and the used size in MiB.
    ZRAviHeader* ReadRecordInfo(uint32_t* size) override;

private:
    // The payload of the block at `offset` when it carries `magic` and a size that
    // fits the block; null otherwise.
    uint8_t* ReadBlock(int64_t offset, uint32_t magic, uint32_t headSize, uint32_t* size);
    bool ReadAt(int64_t pos, void* buffer, int64_t n);
    uint16_t UsedMiB(uint32_t totalFrames);
};
