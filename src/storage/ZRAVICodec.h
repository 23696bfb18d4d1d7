#pragma once
// An AVI recording on a disk: frames and packets through AVIDec, writing through
// AVIEnc, and the side data that follow the RIFF form as plain chunks.
#include "storage/AVIDec.h"
#include "storage/AVIEnc.h"
#include "storage/DiskFileIO.h"
#include "storage/GatherFileIO.h"
#include "storage/ZRAVICodecInstance.h"

// The codec's two files, a base of its own so that they are made before and
// destroyed after the reader and writer that use them.
struct ZRAVICodecFiles {
    DiskFileIO readerFile;
    GatherFileIO writerFile;
};

class ZRAVICodec : private ZRAVICodecFiles, public AVIDec, public AVIEnc, public ZRAVICodecInstance {
public:
    ZRAVICodec() : AVIDec(&readerFile), AVIEnc(&writerFile) {}
    ~ZRAVICodec() = default;

    // Side-data reads need the file opened through AVIDec::Open (parse 0 is enough).
    GpsRecord* ReadGpsData(uint32_t* size) override;
    GSensorSample* ReadGSensorData(uint32_t* size, GSensorHeader* header) override;
    uint8_t* ReadIQData(uint32_t* size, IqHeader* header) override;
    ZRAviHeader* ReadRecordInfo(uint32_t* size) override;

    // Side-data chunks at the writer's current position (after AVIEnc::Finish);
    // 0, or -1 when a chunk was not written whole.
    int WriteGpsData(const void* data, uint32_t size);
    int WriteGSensorData(const void* data, uint32_t size, const GSensorHeader* header);
    int WriteIQData(const void* data, uint32_t size, const IqHeader* header);
    int WriteRecordInfo(ZRAviHeader info);
    // Gathers the writer's writes (GatherFileIO::SetGathering): the caller keeps
    // the bytes of its chunks until FlushWrites, or until the file is closed.
    void SetGatherWrites(bool on) { writerFile.SetGathering(on); }
    // False when a gathered write did not reach the file.
    bool FlushWrites() { return writerFile.Flush(); }
    // GatherFileIO::FlushBehind.
    bool WriteBehind() { return writerFile.FlushBehind(); }

private:
    // The payload of the first chunk `id` behind the RIFF form, or null.
    uint8_t* ReadSideChunk(uint32_t id, uint32_t* size);
};
