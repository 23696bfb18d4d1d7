#pragma once
// A FileIOInstance on a POSIX descriptor whose writes can be gathered, for files
// written in many small pieces straight from the buffers that hold them: while
// gathering, each write of kBorrowFrom bytes or more is kept as a reference to
// the caller's bytes and each smaller one as a copy, and all reach the file with
// writev at Flush, a Seek, a Tell, Close, or when kMaxPieces wait. FlushBehind
// hands them to a thread of the file's own instead, so that the caller can go
// on (read what it writes next) while they are written; the thread goes on
// from one hand-over to the next without waiting for the caller.
#include <sys/uio.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "storage/FileIOInstance.h"

class GatherFileIO final : public FileIOInstance {
public:
    static constexpr int64_t kBorrowFrom = 1024;
    static constexpr int kMaxPieces = 1024;
    // A batch handed over with this many bytes or more has the file's space
    // reserved for it before it is written.
    static constexpr int64_t kReserveFrom = 256 << 10;

    GatherFileIO() = default;
    ~GatherFileIO();
    GatherFileIO(const GatherFileIO&) = delete;
    GatherFileIO& operator=(const GatherFileIO&) = delete;

    // A C-runtime mode ("rb", "r+b", "wb", "w+b", "ab"); closes a file still open first.
    bool Open(const char* name, const char* mode) override;
    int64_t Read(void* buffer, int64_t n) override;
    // While gathering, n is answered at once and a failure shows at the next
    // Flush (Seek, Tell, Close); the caller keeps the bytes of a write of
    // kBorrowFrom or more unchanged until then. Otherwise the bytes are written now.
    int64_t Write(const void* buffer, int64_t n) override;
    int64_t Seek(int64_t offset, int whence) override;
    int64_t Tell(int what) override;
    // Non-zero when a write (a gathered one included) failed.
    int Close() override;
    bool IsOpen() override { return m_fd >= 0; }

    // For the writes from now on; turning it off flushes.
    void SetGathering(bool on);
    // Writes what waits; false when it or a write before it failed.
    bool Flush();
    // Hands over what waits now, then waits until the writes handed over before
    // are written; false when one of those failed. The caller keeps the bytes
    // of the writes handed over now until the next FlushBehind or Flush.
    bool FlushBehind();

private:
    // The writes gathered between two flushes.
    struct Batch {
        iovec pieces[kMaxPieces] = {};
        int count = 0;
        // The copies of small writes, which the pieces refer to until written.
        std::unique_ptr<uint8_t[]> copies;
        size_t copied = 0;
    };
    static constexpr size_t kCopyBytes = 64 << 10;

    // One gathers while the other is written. Just after a hand-over both wait
    // for the writer, but FlushBehind returns, and gathering goes on in the
    // earlier one, only once that one is written.
    static constexpr int kBatches = 2;

    bool Keep(const void* buffer, int64_t n);
    // Waits until no more than `left` hand-overs are still to be written; false
    // when a write handed over failed.
    bool WaitBehind(int left = 0);
    void WriteHandedOver();

    int m_fd = -1;
    bool m_gathering = false;
    bool m_failed = false;  // a gathered write did not reach the file
    Batch m_batches[kBatches];
    int m_current = 0;  // the batch that gathers; the ones handed over come before it, in turn

    std::thread m_writer;  // started by the first FlushBehind
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_toWrite = 0;     // the batch the writer writes or writes next
    int m_handedOver = 0;  // batches handed over and not yet written
    bool m_behindFailed = false;
    bool m_quit = false;
};
