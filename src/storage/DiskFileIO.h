#pragma once
// A FileIOInstance on a C stream, for AVI files on a disk.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "storage/FileIOInstance.h"

class DiskFileIO final : public FileIOInstance {
public:
    DiskFileIO() = default;
    virtual ~DiskFileIO();
    DiskFileIO(const DiskFileIO&) = delete;
    DiskFileIO& operator=(const DiskFileIO&) = delete;

    // Closes a file still open first; "r"/"rb" opens read-only.
    bool Open(const char* name, const char* mode) override;
    // A short read at the end of the file answers 0 although some bytes may have been stored.
    int64_t Read(void* buffer, int64_t n) override;
    // Flushes after every write, unless writes are kept back (SetWriteBehind).
    int64_t Write(const void* buffer, int64_t n) override;
    // For the files opened from now on: writes collect in a buffer of `bytes`
    // and reach the file when it fills, at a Seek, a size Tell or Close, so a
    // failed write may first show there (Close answers non-zero then). 0 is
    // the default: every write flushed.
    void SetWriteBehind(size_t bytes) { m_writeBehind = bytes; }
    int64_t Seek(int64_t offset, int whence) override;
    // With kSize, the size; the position is kept.
    int64_t Tell(int what) override;
    int Close() override;
    bool IsOpen() override { return m_file != nullptr; }

private:
    // Hands the kept-back writes to the file; false when they were not written.
    bool WritePending();

    FILE* m_file = nullptr;
    size_t m_writeBehind = 0;
    std::vector<uint8_t> m_pending;
    bool m_pendingFailed = false;  // kept-back bytes were lost: Close answers non-zero
};
