#pragma once
// A file of the card's file table, read straight from the raw drive through a
// one-sector cache; also the raw device operations the card file system uses.
#include <cstdint>

#include "platform/RawDevice.h"
#include "storage/FileIOInstance.h"
#include "storage/SectorCache.h"

class QDiskFileIO : public FileIOInstance {
public:
    QDiskFileIO() = default;
    // Closes an open handle; a file still in the card's open-file list leaves it.
    virtual ~QDiskFileIO();
    QDiskFileIO(const QDiskFileIO&) = delete;
    QDiskFileIO& operator=(const QDiskFileIO&) = delete;

    // `name`'s first 8 characters name a listed entry of the opened card; `mode`
    // begins with 'r' (read-only) or 'w' (read and write). False when the mode is
    // neither or the card file system refused.
    bool Open(const char* name, const char* mode) override;
    // n, or 0 on failure (position and cache then unchanged). Not limited by the
    // file's size: bytes past its end come from the card sectors that follow.
    int64_t Read(void* buffer, int64_t n) override;
    // n, or -1 when position + n passes the file's size or the device fails.
    int64_t Write(const void* buffer, int64_t n) override;
    // kFromStart and kFromCurrent move (the new position, or -1 below 0);
    // kFromEnd answers the size and keeps the position. -1 when closed.
    int64_t Seek(int64_t offset, int whence) override;
    // The position, or with kSize the size; -1 when closed.
    int64_t Tell(int what) override;
    // 0; leaves the card's open-file list.
    int Close() override;
    bool IsOpen() override { return m_device.IsOpen(); }

    // Opens drive `number` (0..9); false also when the object is already open.
    bool OpenDevice(int number, platform::Access access);
    // Exact-size transfers at the device position; false when closed or short.
    bool ReadDevice(void* buffer, int64_t n);
    bool WriteDevice(const void* buffer, int64_t n);
    // Moves the device to `offset` aligned down to 512.
    bool SeekDevice(int64_t offset, int method = 0, int64_t* result = nullptr);
    // Closes the handle without leaving the open-file list.
    void CloseDevice();
    // The file's place on the card; position 0.
    void SetFile(int64_t start, uint32_t size);
    void SetListed(bool listed) { m_listed = listed; }

    platform::DeviceError LastDeviceError() const { return m_device.LastError(); }
    // The device's size in bytes, or -1.
    int64_t DeviceSize() { return m_device.Size(); }

protected:
    platform::RawDevice m_device;

private:
    // Reads `length` bytes at the aligned card byte `aligned`.
    bool ReadSpan(int64_t aligned, void* target, int64_t length);
    int64_t WriteSpan(int64_t absolute, const void* buffer, int64_t n);

    int64_t m_start = 0;
    int64_t m_position = 0;
    uint32_t m_size = 0;
    bool m_listed = false;
    SectorCache m_cache;
};
