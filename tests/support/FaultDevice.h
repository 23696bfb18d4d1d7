#pragma once
// A block device that fails on purpose: at a byte position, after k transfers, at
// a sync, or all at once as if the card had been pulled. It wraps the real device
// of every raw open in the process while a ScopedFaultDevices is alive, and logs
// each read.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/BlockDevice.h"

namespace testsupport {

struct FaultPlan {
    std::atomic<int64_t> failAtPosition{-1};  // a transfer covering this byte fails (EIO)
    std::atomic<int64_t> failAfterOps{-1};    // transfers allowed before every later one fails (EIO)
    std::atomic<bool> vanished{false};        // opens and transfers fail (ENOMEDIUM)
    std::atomic<bool> failSync{false};        // a sync fails (EIO), as when the card refused a cached write
    std::atomic<int64_t> syncs{0};            // syncs asked for, failed ones included
    std::atomic<int64_t> transfers{0};
    std::atomic<int64_t> opens{0};

    struct Access {
        int64_t position;
        int64_t length;
    };
    // The reads so far, in order.
    std::vector<Access> Reads();
    void ClearReads();
    void LogRead(int64_t position, int64_t length);

private:
    std::mutex m_mutex;
    std::vector<Access> m_reads;
};

class FaultDevice final : public platform::BlockDevice {
public:
    FaultDevice(std::unique_ptr<platform::BlockDevice> inner, std::shared_ptr<FaultPlan> plan);

    int64_t ReadAt(void* buffer, int64_t n, int64_t position) override;
    int64_t WriteAt(const void* buffer, int64_t n, int64_t position) override;
    int64_t Size() override;
    int64_t SectorSize() override;
    int PrepareForWrite() override;
    int Sync() override;

private:
    // 0 when the transfer may go ahead, otherwise -errno.
    int Check(int64_t n, int64_t position);

    std::unique_ptr<platform::BlockDevice> m_inner;
    std::shared_ptr<FaultPlan> m_plan;
};

// Routes every raw device open through a FaultDevice with `plan` while alive.
class ScopedFaultDevices {
public:
    explicit ScopedFaultDevices(std::shared_ptr<FaultPlan> plan);
    ~ScopedFaultDevices();
    ScopedFaultDevices(const ScopedFaultDevices&) = delete;
    ScopedFaultDevices& operator=(const ScopedFaultDevices&) = delete;
};

}  // namespace testsupport
