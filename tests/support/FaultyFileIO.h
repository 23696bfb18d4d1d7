#pragma once
// A FileIOInstance that passes everything to another one until a byte budget for
// writes is spent; from then on every write fails, as on a full or vanished disk.
#include <cerrno>

#include "storage/FileIOInstance.h"

namespace zrtest {

class FaultyFileIO final : public FileIOInstance {
public:
    FaultyFileIO(FileIOInstance& inner, int64_t writableBytes) : m_inner(inner), m_budget(writableBytes) {}

    bool Open(const char* name, const char* mode) override { return m_inner.Open(name, mode); }
    int64_t Read(void* buffer, int64_t n) override { return m_inner.Read(buffer, n); }
    int64_t Write(const void* buffer, int64_t n) override
    {
        if (n > m_budget) {
            m_budget = 0;
            errno = ENOSPC;
            return n <= 0 ? 0 : -1;
        }
        m_budget -= n;
        return m_inner.Write(buffer, n);
    }
    int64_t Seek(int64_t offset, int whence) override { return m_inner.Seek(offset, whence); }
    int64_t Tell(int what) override { return m_inner.Tell(what); }
    int Close() override { return m_inner.Close(); }
    bool IsOpen() override { return m_inner.IsOpen(); }

private:
    FileIOInstance& m_inner;
    int64_t m_budget;
};

}  // namespace zrtest
