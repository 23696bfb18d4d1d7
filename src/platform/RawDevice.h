#pragma once
// A raw drive opened by device number: exact-size reads and writes at a kept
// 64-bit byte position, the size, and the reason of the last failure.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/BlockDevice.h"
#include "platform/DeviceError.h"

namespace platform {

// Opens the device behind a drive-table path; tests install one that injects faults.
using DeviceOpener = std::function<std::unique_ptr<BlockDevice>(const std::string& path, Access access, int& err)>;
// Installs `opener` for the whole process; an empty function restores the real one.
void SetDeviceOpener(DeviceOpener opener);

class RawDevice {
public:
    static constexpr int64_t kSectorSize = 512;

    RawDevice() = default;
    RawDevice(const RawDevice&) = delete;
    RawDevice& operator=(const RawDevice&) = delete;

    // Opens drive `number` of the drive table; false when there is no such drive,
    // it cannot be opened, or its sectors are not 512 bytes. Position 0.
    bool Open(int number, Access access);
    // As Open, on a path.
    bool OpenPath(const std::string& path, Access access);
    void Close();
    bool IsOpen() const { return m_device != nullptr; }
    Access OpenAccess() const { return m_access; }

    // True when exactly n bytes were read at the position, which then advances by n.
    // A transfer that would end past Size() moves nothing and fails (kOutOfRange).
    bool Read(void* buffer, int64_t n);
    // True when exactly n bytes were written at the position, which then advances by n.
    // The first write to a block device unmounts what is mounted from it; an image
    // file never grows (as Read, past the end fails).
    bool Write(const void* buffer, int64_t n);
    // Puts every write so far on the medium; false (with the error) when the
    // device reports that a write did not reach it. A job that wrote calls it
    // before it reports success.
    bool Flush();
    // Any position from 0 on; reads and writes beyond the end fail.
    bool SetPosition(int64_t position);
    int64_t Position() const { return m_position; }
    // The size in bytes, or -1.
    int64_t Size();

    DeviceError LastError() const { return m_error; }
    int LastErrno() const { return m_errno; }

private:
    // Runs `move` (one exact transfer at the position) with the checks both share.
    bool Transfer(int64_t n, bool write, const std::function<int64_t()>& move);
    bool Fail(int err);

    std::unique_ptr<BlockDevice> m_device;
    Access m_access = Access::kRead;
    int64_t m_position = 0;
    int64_t m_sizeSeen = -1;  // the size the device answered last; -1 not asked
    DeviceError m_error = DeviceError::kNone;
    int m_errno = 0;
};

}  // namespace platform
