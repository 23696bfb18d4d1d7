#include "storage/DiskFileIO.h"

#include <sys/types.h>

DiskFileIO::~DiskFileIO() { Close(); }

bool DiskFileIO::Open(const char* name, const char* mode)
{
    if (m_file)
        Close();
    m_file = std::fopen(name, mode);
    if (m_file && m_writeBehind > 0)
        std::setvbuf(m_file, nullptr, _IOFBF, m_writeBehind);
    return m_file != nullptr;
}

int64_t DiskFileIO::Read(void* buffer, int64_t n)
{
    if (!m_file || n <= 0)
        return 0;
    return std::fread(buffer, static_cast<size_t>(n), 1, m_file) == 1 ? n : 0;
}

int64_t DiskFileIO::Write(const void* buffer, int64_t n)
{
    if (!m_file || n <= 0)
        return 0;
    const bool written = std::fwrite(buffer, static_cast<size_t>(n), 1, m_file) == 1;
    const bool flushed = m_writeBehind > 0 || std::fflush(m_file) == 0;
    return written && flushed ? n : -1;
}

int64_t DiskFileIO::Seek(int64_t offset, int whence)
{
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!m_file || whence < 0 || whence > 2)
        return -1;
    if (fseeko(m_file, static_cast<off_t>(offset), kWhence[whence]) != 0)
        return -1;
    return ftello(m_file);
}

int64_t DiskFileIO::Tell(int what)
{
    if (!m_file)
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
    const int result = std::fclose(m_file);  // flushes
    m_file = nullptr;
    return result;
}
