#pragma once
// Reader and writer of a physical drive in exact sizes at 64-bit byte positions,
// the base of the card-maintenance operations and of the card source.
#include <cstdint>

#include "platform/RawDevice.h"

class CStoReader {
public:
    CStoReader() = default;
    virtual ~CStoReader() = default;
    CStoReader(const CStoReader&) = delete;
    CStoReader& operator=(const CStoReader&) = delete;

    // Opens drive `number` (0..9); whether it is open. The reason of a failure is
    // in LastError().
    bool OpenDevice(int number, platform::Access access);
    void CloseDevice();
    bool IsDeviceOpen() const { return m_device.IsOpen(); }

    // True only when exactly n bytes were read at the position; false when closed.
    bool ReadDevice(void* buffer, int64_t n);
    // True only when exactly n bytes were written at a sector-aligned position of a
    // whole number of sectors; a misaligned write is refused and writes nothing.
    bool WriteDevice(const void* buffer, int64_t n);
    // Moves to `offset`, which must lie in 0 .. disk size (the size itself passes),
    // aligned down to 512; false without moving otherwise. `result` gets the position.
    bool SetDevicePointer64(int64_t offset, int method = 0, int64_t* result = nullptr);
    // Moves to `offset` as it is, without the size check or the alignment.
    bool SetDevicePointer(int64_t offset, int method = 0, int64_t* result = nullptr);

    enum class ReadResult { kDone, kSeekFailed, kReadFailed };
    // SetDevicePointer64(offset) then ReadDevice(buffer, n), answering which of the
    // two failed, with the same traces and LastError. The size is asked only for
    // an offset beyond the size seen last, and after a failed read, to learn
    // whether the position still exists (a pulled card, a shrunk image): the
    // seek failed then, as it would have with the size asked first.
    ReadResult ReadDeviceAt(int64_t offset, void* buffer, int64_t n);

    // Puts every write so far on the card itself; false when one did not reach it.
    bool FlushDevice() { return m_device.IsOpen() && m_device.Flush(); }

    platform::DeviceError LastError() const { return m_device.LastError(); }
    // The drive's size in bytes, or -1.
    int64_t DiskSize() { return m_sizeSeen = m_device.Size(); }

protected:
    platform::RawDevice m_device;

private:
    int64_t m_sizeSeen = -1;  // the size the device answered last; -1 unknown
};
