#pragma once
// A BlockDevice on a file descriptor: a real block device, or an image file.
#include <sys/types.h>

#include "platform/BlockDevice.h"

namespace platform {

class FileBlockDevice final : public BlockDevice {
public:
    // Takes ownership of `fd`.
    FileBlockDevice(int fd, bool isBlockDevice, dev_t rdev);
    ~FileBlockDevice() override;
    FileBlockDevice(const FileBlockDevice&) = delete;
    FileBlockDevice& operator=(const FileBlockDevice&) = delete;

    int64_t ReadAt(void* buffer, int64_t n, int64_t position) override;
    int64_t WriteAt(const void* buffer, int64_t n, int64_t position) override;
    int64_t Size() override;
    int64_t SectorSize() override;
    // Unmounts every file system mounted from the device or its partitions, once
    // per open; nothing for an image file.
    int PrepareForWrite() override;
    int Sync() override;

private:
    int m_fd;
    bool m_isBlockDevice;
    dev_t m_rdev;
    bool m_prepared = false;
};

}  // namespace platform
