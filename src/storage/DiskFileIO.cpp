/*
 * Reads and writes a file through a C stream, optionally collecting small writes in m_pending.
 * Read, Seek, Tell and Close first pass the collected bytes on through WritePending, so the stream
 * has caught up with the caller before it is used. A loss there sets m_pendingFailed, which makes
 * these calls report failure until the next Open clears it.
 */
#include "storage/DiskFileIO.h"

#include <sys/types.h>

DiskFileIO::~DiskFileIO() { Close(); }

bool DiskFileIO::Open(const char* name, const char* mode)
{
    if (m_file)
        Close();
    m_file = std::fopen(name, mode);
    m_pending.clear();
    m_pending.reserve(m_writeBehind);
    m_pendingFailed = false;
    return m_file != nullptr;
}

int64_t DiskFileIO::Read(void* buffer, int64_t n)
{
    if (!m_file || n <= 0 || !WritePending())
        return 0;
    // The n bytes count as one item, so fread answers 1 only for a full read.
    return std::fread(buffer, static_cast<size_t>(n), 1, m_file) == 1 ? n : 0;
}

int64_t DiskFileIO::Write(const void* buffer, int64_t n)
{
    if (!m_file || n <= 0)
        return 0;
    if (m_writeBehind > 0) {
        // With a buffer of 100 holding 80, a write of 30 first sends out the 80 and is then kept;
        // a write of 100 or more goes straight to the stream below.
        if (m_pending.size() + static_cast<size_t>(n) > m_writeBehind && !WritePending())
            return -1;
        if (static_cast<size_t>(n) < m_writeBehind) {
            const auto* bytes = static_cast<const uint8_t*>(buffer);
            m_pending.insert(m_pending.end(), bytes, bytes + n);
            return n;
        }
    }
    const bool written = std::fwrite(buffer, static_cast<size_t>(n), 1, m_file) == 1;
    const bool flushed = std::fflush(m_file) == 0;
    return written && flushed ? n : -1;
}

bool DiskFileIO::WritePending()
{
    if (m_pending.empty())
        return !m_pendingFailed;
    const bool written = std::fwrite(m_pending.data(), m_pending.size(), 1, m_file) == 1 && std::fflush(m_file) == 0;
    // Dropped after a failure too, so a later call does not write the same bytes again.
    m_pending.clear();
    if (!written)
        m_pendingFailed = true;
    return written;
}

int64_t DiskFileIO::Seek(int64_t offset, int whence)
{
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!m_file || whence < 0 || whence > 2 || !WritePending())
        return -1;
    if (fseeko(m_file, static_cast<off_t>(offset), kWhence[whence]) != 0)
        return -1;
    return ftello(m_file);
}

int64_t DiskFileIO::Tell(int what)
{
    if (!m_file || !WritePending())
        return -1;
    const off_t position = ftello(m_file);
    if (what != kSize || position < 0)
        return position;
    if (fseeko(m_file, 0, SEEK_END) != 0)
        return -1;
    const off_t size = ftello(m_file);
    fseeko(m_file, position, SEEK_SET);
    return size;
}

int DiskFileIO::Close()
{
    if (!m_file)
        return 0;
    const bool pendingWritten = WritePending();
    const int result = std::fclose(m_file);  // flushes
    m_file = nullptr;
    // fclose can succeed although kept-back bytes were lost earlier, so that loss is answered as
    // EOF.
    return pendingWritten ? result : EOF;
}
