#include "platform/DirectDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/MountTable.h"

namespace platform {

bool DirectDevice::Open(const std::string& path)
{
    Close();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        m_errno = errno;
        return false;
    }
    // Writing behind a mounted file system would corrupt it.
    if (S_ISBLK(st.st_mode)) {
        if (const int err = UnmountFrom(st.st_rdev); err != 0) {
            m_errno = -err;
            return false;
        }
    }
    m_fd = ::open(path.c_str(), O_RDWR | O_DIRECT | O_CLOEXEC);
    m_errno = m_fd < 0 ? errno : 0;
    return m_fd >= 0;
}

void DirectDevice::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool DirectDevice::Done(int64_t moved, int64_t n)
{
    if (moved == n)
        return true;
    m_errno = moved < 0 ? errno : EIO;
    return false;
}

template <typename Step>
bool DirectDevice::Move(int64_t n, Step step)
{
    if (m_fd < 0)
        return false;
    ssize_t moved;
    do
        moved = step();
    while (moved < 0 && errno == EINTR);
    return Done(moved, n);
}

bool DirectDevice::ReadAt(void* buffer, int64_t n, int64_t position)
{
    return Move(n, [&] { return ::pread(m_fd, buffer, static_cast<size_t>(n), position); });
}

bool DirectDevice::WriteAt(const void* buffer, int64_t n, int64_t position)
{
    return Move(n, [&] { return ::pwrite(m_fd, buffer, static_cast<size_t>(n), position); });
}

void AlignedFree::operator()(uint8_t* p) const { std::free(p); }

AlignedBuffer AllocateAligned(int64_t n)
{
    void* p = nullptr;
    if (n <= 0 || ::posix_memalign(&p, DirectDevice::kAlignment, static_cast<size_t>(n)) != 0)
        return AlignedBuffer(nullptr);
    std::memset(p, 0, static_cast<size_t>(n));
    return AlignedBuffer(static_cast<uint8_t*>(p));
}

}  // namespace platform
