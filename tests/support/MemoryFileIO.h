/*
 * Keeps a file's contents in a vector with one position shared by reads, writes and seeks.
 * Transfers and seeks need Open first, which rewinds to the start; Close only clears the open
 * flag, so Bytes can still be inspected afterwards.
 */
#pragma once
// A FileIOInstance over bytes in memory, for fuzzing and for tests that need a
// file without touching the disk. Open accepts any name and keeps the bytes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "storage/FileIOInstance.h"

namespace zrtest {

class MemoryFileIO final : public FileIOInstance {
public:
    explicit MemoryFileIO(std::vector<uint8_t> bytes = {}) : m_bytes(std::move(bytes)) {}

    bool Open(const char*, const char*) override
    {
        m_open = true;
        m_pos = 0;
        return true;
    }
    int64_t Read(void* buffer, int64_t n) override
    {
        // Reads are all or nothing: with 10 bytes and position 8, asking for 4 gives 0 and does
        // not move. Comparing n with what remains, instead of adding it to the position, keeps a
        // huge n from overflowing.
        if (!m_open || n <= 0 || m_pos < 0 || m_pos > int64_t(m_bytes.size()) || n > int64_t(m_bytes.size()) - m_pos)
            return 0;
        std::memcpy(buffer, m_bytes.data() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    int64_t Write(const void* buffer, int64_t n) override
    {
        if (!m_open || n <= 0)
            return 0;
        // After a seek past the end, growing the vector fills the gap with zeros.
        if (m_pos + n > int64_t(m_bytes.size()))
            m_bytes.resize(size_t(m_pos + n));
        std::memcpy(m_bytes.data() + m_pos, buffer, size_t(n));
        m_pos += n;
        return n;
    }
    int64_t Seek(int64_t offset, int whence) override
    {
        if (!m_open)
            return -1;
        // Any whence other than the two named here counts from the end.
        const int64_t base = whence == kFromStart ? 0 : whence == kFromCurrent ? m_pos : int64_t(m_bytes.size());
        if (base + offset < 0)
            return -1;
        return m_pos = base + offset;
    }
    int64_t Tell(int what) override { return !m_open ? -1 : what == kSize ? int64_t(m_bytes.size()) : m_pos; }
    int Close() override
    {
        m_open = false;
        return 0;
    }
    bool IsOpen() override { return m_open; }

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    int64_t m_pos = 0;
    bool m_open = false;
};

}  // namespace zrtest
