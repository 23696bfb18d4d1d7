/*
 * Puts a wrapper around block devices that makes their calls fail as a shared plan says.
 * ScopedFaultDevices installs an opener that wraps each device it opens, and all of them use the
 * one plan, so counts run across devices and a fault can be switched on while they are open. Reads
 * and writes pass Check() first, so a failing one never reaches the real device.
 */
#include "support/FaultDevice.h"

#include <cerrno>

#include "platform/RawDevice.h"

namespace testsupport {

std::vector<FaultPlan::Access> FaultPlan::Reads()
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, which the caller can walk without the lock while other threads go on
    // logging.
    return m_reads;
}

void FaultPlan::ClearReads()
{
    std::lock_guard lock(m_mutex);
    m_reads.clear();
}

void FaultPlan::LogRead(int64_t position, int64_t length)
{
    std::lock_guard lock(m_mutex);
    m_reads.push_back({position, length});
}

FaultDevice::FaultDevice(std::unique_ptr<platform::BlockDevice> inner, std::shared_ptr<FaultPlan> plan)
    : m_inner(std::move(inner)), m_plan(std::move(plan))
{
}

int FaultDevice::Check(int64_t n, int64_t position)
{
    if (m_plan->vanished)
        return -ENOMEDIUM;
    // The count includes transfers that fail below, but not those on a vanished card. With
    // failAfterOps at 2, transfers 0 and 1 pass and each later one fails.
    const int64_t done = m_plan->transfers++;
    const int64_t allowed = m_plan->failAfterOps;
    if (allowed >= 0 && done >= allowed)
        return -EIO;
    const int64_t bad = m_plan->failAtPosition;
    // The end is exclusive: 512 bytes at 1024 fail for a bad byte from 1024 to 1535, not for 1536.
    if (bad >= 0 && bad >= position && bad < position + n)
        return -EIO;
    return 0;
}

int64_t FaultDevice::ReadAt(void* buffer, int64_t n, int64_t position)
{
    // Logged before the check, so failed reads are in the list too.
    m_plan->LogRead(position, n);
    if (const int fault = Check(n, position))
        return fault;
    return m_inner->ReadAt(buffer, n, position);
}

int64_t FaultDevice::WriteAt(const void* buffer, int64_t n, int64_t position)
{
    if (const int fault = Check(n, position))
        return fault;
    return m_inner->WriteAt(buffer, n, position);
}

int64_t FaultDevice::Size() { return m_plan->vanished ? -ENOMEDIUM : m_inner->Size(); }

int64_t FaultDevice::SectorSize() { return m_plan->vanished ? -ENOMEDIUM : m_inner->SectorSize(); }

int FaultDevice::PrepareForWrite() { return m_plan->vanished ? -ENOMEDIUM : m_inner->PrepareForWrite(); }

int FaultDevice::Sync()
{
    ++m_plan->syncs;
    if (m_plan->vanished)
        return -ENOMEDIUM;
    return m_plan->failSync ? -EIO : m_inner->Sync();
}

ScopedFaultDevices::ScopedFaultDevices(std::shared_ptr<FaultPlan> plan)
{
    // The opener holds its own reference to the plan, as does each device, so devices that outlive
    // the scope still have it.
    platform::SetDeviceOpener(
        [plan](const std::string& path, platform::Access access, int& err) -> std::unique_ptr<platform::BlockDevice> {
            ++plan->opens;
            if (plan->vanished) {
                err = ENOMEDIUM;
                return nullptr;
            }
            std::unique_ptr<platform::BlockDevice> inner = platform::OpenFileBlockDevice(path, access, err);
            if (!inner)
                return nullptr;
            return std::make_unique<FaultDevice>(std::move(inner), plan);
        });
}

ScopedFaultDevices::~ScopedFaultDevices() { platform::SetDeviceOpener({}); }

}  // namespace testsupport
