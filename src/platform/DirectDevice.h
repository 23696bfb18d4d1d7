#pragma once
// A drive opened for transfers that bypass the page cache (O_DIRECT), so that a
// speed measurement times the medium and not the memory. Transfers must use
// buffers, lengths and positions aligned to kAlignment.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class DirectDevice {
public:
    static constexpr int64_t kAlignment = 4096;

    DirectDevice() = default;
    ~DirectDevice() { Close(); }
    DirectDevice(const DirectDevice&) = delete;
    DirectDevice& operator=(const DirectDevice&) = delete;

    // Opens `path` for reading and writing; a block device is unmounted first.
    // False with LastErrno() set (EINVAL when the file system has no direct I/O).
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // True only when exactly n bytes moved at `position`.
    bool ReadAt(void* buffer, int64_t n, int64_t position);
    bool WriteAt(const void* buffer, int64_t n, int64_t position);
    int LastErrno() const { return m_errno; }

private:
    // Runs one transfer, repeated while interrupted; true when exactly n bytes moved.
    template <typename Step>
    bool Move(int64_t n, Step step);
    bool Done(int64_t moved, int64_t n);

    int m_fd = -1;
    int m_errno = 0;
};

struct AlignedFree {
    void operator()(uint8_t* p) const;
};
using AlignedBuffer = std::unique_ptr<uint8_t[], AlignedFree>;
// A zeroed buffer of n bytes aligned for DirectDevice; null when out of memory.
AlignedBuffer AllocateAligned(int64_t n);

}  // namespace platform
