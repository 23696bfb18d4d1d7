#pragma once
// A raw block device or an image file standing in for one, addressed by byte
// position. Results are counts of bytes, or minus an errno value.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class Access { kRead, kReadWrite };

class BlockDevice {
public:
    virtual ~BlockDevice() = default;

    // Bytes read at `position` (fewer only at the end of the device), or -errno.
    virtual int64_t ReadAt(void* buffer, int64_t n, int64_t position) = 0;
    // Bytes written at `position`, or -errno.
    virtual int64_t WriteAt(const void* buffer, int64_t n, int64_t position) = 0;
    // The size in bytes, or -errno.
    virtual int64_t Size() = 0;
    // The logical sector size in bytes, or -errno.
    virtual int64_t SectorSize() = 0;
    // Makes the device safe to write behind the system's back (unmounts what is
    // mounted from it); 0 or -errno.
    virtual int PrepareForWrite() = 0;
    // Puts what was written on the medium itself, past the system's caches;
    // 0 or -errno (a write the medium refused shows here at the latest).
    virtual int Sync() { return 0; }
};

// Opens `path` (a block device or an image file); null with `err` set on failure.
std::unique_ptr<BlockDevice> OpenFileBlockDevice(const std::string& path, Access access, int& err);

}  // namespace platform
