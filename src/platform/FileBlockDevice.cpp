#include "platform/FileBlockDevice.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/MountTable.h"

namespace platform {

std::unique_ptr<BlockDevice> OpenFileBlockDevice(const std::string& path, Access access, int& err)
{
    const int flags = (access == Access::kRead ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        err = errno;
        return nullptr;
    }
    struct stat st {};
    err = ::fstat(fd, &st) != 0 ? errno : 0;
    if (err == 0 && !S_ISBLK(st.st_mode) && !S_ISREG(st.st_mode))
        err = ENODEV;
    // The kernel opens a write-protected device for writing and fails each write
    // with EPERM, which would read as missing rights: say what it is at the open.
    int readOnly = 0;
    if (err == 0 && access == Access::kReadWrite && S_ISBLK(st.st_mode) && ::ioctl(fd, BLKROGET, &readOnly) == 0 &&
        readOnly)
        err = EROFS;
    if (err != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileBlockDevice>(fd, S_ISBLK(st.st_mode), st.st_rdev);
}

FileBlockDevice::FileBlockDevice(int fd, bool isBlockDevice, dev_t rdev)
    : m_fd(fd), m_isBlockDevice(isBlockDevice), m_rdev(rdev)
{
}

FileBlockDevice::~FileBlockDevice() { ::close(m_fd); }

namespace {

// Repeats `step` (pread or pwrite) until n bytes have moved, the end of the file is
// reached or it fails: the bytes moved, or -errno.
template <typename Step>
int64_t TransferAll(int64_t n, Step step)
{
    int64_t done = 0;
    while (done < n) {
        const ssize_t moved = step(done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0)
            return -errno;
        if (moved == 0)
            break;
        done += moved;
    }
    return done;
}

}  // namespace

int64_t FileBlockDevice::ReadAt(void* buffer, int64_t n, int64_t position)
{
    auto* out = static_cast<char*>(buffer);
    return TransferAll(
        n, [&](int64_t done) { return ::pread(m_fd, out + done, static_cast<size_t>(n - done), position + done); });
}

int64_t FileBlockDevice::WriteAt(const void* buffer, int64_t n, int64_t position)
{
    const auto* in = static_cast<const char*>(buffer);
    const int64_t done = TransferAll(
        n, [&](int64_t done) { return ::pwrite(m_fd, in + done, static_cast<size_t>(n - done), position + done); });
    return done >= 0 && done < n ? -EIO : done;
}

int FileBlockDevice::Sync() { return ::fdatasync(m_fd) == 0 ? 0 : -errno; }

int64_t FileBlockDevice::Size()
{
    if (m_isBlockDevice) {
        uint64_t bytes = 0;
        if (::ioctl(m_fd, BLKGETSIZE64, &bytes) != 0)
            return -errno;
        return static_cast<int64_t>(bytes);
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return -errno;
    return st.st_size;
}

int64_t FileBlockDevice::SectorSize()
{
    if (!m_isBlockDevice)
        return 512;
    int size = 0;
    if (::ioctl(m_fd, BLKSSZGET, &size) != 0)
        return -errno;
    return size;
}

int FileBlockDevice::PrepareForWrite()
{
    if (!m_isBlockDevice || m_prepared)
        return 0;
    const int result = UnmountFrom(m_rdev);
    m_prepared = result == 0;
    return result;
}

}  // namespace platform
