#include "storage/GatherFileIO.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int OpenFlags(const char* mode)
{
    const bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r': return update ? O_RDWR : O_RDONLY;
    case 'w': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default: return -1;
    }
}

// Writes the pieces whole, going on after a short write; false on a failure.
bool WriteAll(int fd, iovec* pieces, int count)
{
    while (count > 0) {
        ssize_t done = ::writev(fd, pieces, count);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        while (count > 0 && size_t(done) >= pieces->iov_len) {
            done -= ssize_t(pieces->iov_len);
            ++pieces;
            --count;
        }
        if (count > 0) {
            pieces->iov_base = static_cast<uint8_t*>(pieces->iov_base) + done;
            pieces->iov_len -= size_t(done);
        }
    }
    return true;
}

// Reserves the file's blocks for a large batch about to be written at its
// current position. A file system that knows the extent up front writes it much
// faster than one that allocates block by block as pages fill (about a third
// less time on ext4); small batches would only scatter the file's blocks. The
// space is what the write is about to fill, so nothing stays reserved past the
// file's end once it is written; where the file system cannot reserve, the
// write goes on without it.
void ReserveFor(int fd, const iovec* pieces, int count)
{
    off_t bytes = 0;
    for (int k = 0; k < count; ++k)
        bytes += off_t(pieces[k].iov_len);
    const off_t at = bytes >= GatherFileIO::kReserveFrom ? ::lseek(fd, 0, SEEK_CUR) : -1;
    if (at >= 0)
        ::fallocate(fd, FALLOC_FL_KEEP_SIZE, at, bytes);
}

}  // namespace

GatherFileIO::~GatherFileIO()
{
    Close();
    if (m_writer.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        m_writer.join();
    }
}

bool GatherFileIO::Open(const char* name, const char* mode)
{
    Close();
    const int flags = name && mode ? OpenFlags(mode) : -1;
    if (flags < 0) {
        errno = EINVAL;
        return false;
    }
    m_fd = ::open(name, flags | O_CLOEXEC, 0666);
    m_failed = false;
    std::lock_guard lock(m_mutex);  // nothing is handed over: Close waited for it
    m_behindFailed = false;
    return m_fd >= 0;
}

int64_t GatherFileIO::Read(void* buffer, int64_t n)
{
    if (m_fd < 0 || n <= 0 || !Flush())
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    for (int64_t done = 0; done < n;) {
        const ssize_t got = ::read(m_fd, out + done, size_t(n - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return 0;
        done += got;
    }
    return n;
}

int64_t GatherFileIO::Write(const void* buffer, int64_t n)
{
    if (m_fd < 0 || n <= 0)
        return 0;
    if (m_gathering)
        return Keep(buffer, n) ? n : -1;
    iovec piece{const_cast<void*>(buffer), size_t(n)};
    return WriteAll(m_fd, &piece, 1) ? n : -1;
}

// A small write joins the copy before it when the two are adjacent, as a chunk's
// padding and the next chunk's head are.
bool GatherFileIO::Keep(const void* buffer, int64_t n)
{
    const bool copy = n < kBorrowFrom;
    Batch* b = &m_batches[m_current];
    if (b->count == kMaxPieces || (copy && b->copied + size_t(n) > kCopyBytes)) {
        if (!Flush())
            return false;
    }
    if (!copy) {
        b->pieces[b->count++] = {const_cast<void*>(buffer), size_t(n)};
        return true;
    }
    if (!b->copies)
        b->copies = std::make_unique<uint8_t[]>(kCopyBytes);
    uint8_t* at = b->copies.get() + b->copied;
    std::memcpy(at, buffer, size_t(n));
    b->copied += size_t(n);
    iovec* last = b->count > 0 ? &b->pieces[b->count - 1] : nullptr;
    if (last && static_cast<uint8_t*>(last->iov_base) + last->iov_len == at)
        last->iov_len += size_t(n);
    else
        b->pieces[b->count++] = {at, size_t(n)};
    return true;
}

bool GatherFileIO::Flush()
{
    WaitBehind();
    Batch& b = m_batches[m_current];
    if (b.count > 0 && m_fd >= 0 && !m_failed) {
        ReserveFor(m_fd, b.pieces, b.count);
        m_failed = !WriteAll(m_fd, b.pieces, b.count);
    }
    b.count = 0;
    b.copied = 0;
    return !m_failed;
}

bool GatherFileIO::FlushBehind()
{
    if (m_batches[m_current].count == 0)
        return WaitBehind();
    if (!m_writer.joinable())
        m_writer = std::thread([this] { WriteHandedOver(); });
    {
        std::lock_guard lock(m_mutex);
        ++m_handedOver;
    }
    m_changed.notify_all();
    m_current = (m_current + 1) % kBatches;
    // The batch to gather into next is the one handed over the turn before.
    return WaitBehind(1);
}

bool GatherFileIO::WaitBehind(int left)
{
    if (!m_writer.joinable())
        return !m_failed;
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this, left] { return m_handedOver <= left; });
    if (m_behindFailed)
        m_failed = true;
    return !m_failed;
}

// The writer thread: writes the batches handed over, in turn, until told to
// quit. After a failed write the later ones are dropped: the file is broken.
void GatherFileIO::WriteHandedOver()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_quit || m_handedOver > 0; });
        if (m_handedOver == 0)
            return;
        Batch& b = m_batches[m_toWrite];
        const int fd = m_fd;
        const bool failedBefore = m_behindFailed;
        lock.unlock();
        if (!failedBefore)
            ReserveFor(fd, b.pieces, b.count);
        const bool written = !failedBefore && WriteAll(fd, b.pieces, b.count);
        b.count = 0;
        b.copied = 0;
        lock.lock();
        m_behindFailed = m_behindFailed || !written;
        m_toWrite = (m_toWrite + 1) % kBatches;
        --m_handedOver;
        m_changed.notify_all();
    }
}

void GatherFileIO::SetGathering(bool on)
{
    if (!on)
        Flush();
    m_gathering = on;
}

int64_t GatherFileIO::Seek(int64_t offset, int whence)
{
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (m_fd < 0 || whence < 0 || whence > 2 || !Flush())
        return -1;
    return ::lseek(m_fd, off_t(offset), kWhence[whence]);
}

int64_t GatherFileIO::Tell(int what)
{
    if (m_fd < 0 || !Flush())
        return -1;
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    if (what != kSize || position < 0)
        return position;
    const off_t size = ::lseek(m_fd, 0, SEEK_END);
    ::lseek(m_fd, position, SEEK_SET);
    return size;
}

int GatherFileIO::Close()
{
    WaitBehind();
    if (m_fd < 0)
        return 0;
    const bool flushed = Flush();
    const int result = ::close(m_fd);
    m_fd = -1;
    return flushed && result == 0 ? 0 : -1;
}
