#include <algorithm>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/DirectDevice.h"
#include "platform/UserNotice.h"
#include "storage/CDiskSystem.h"
#include "storage/ZrfsCardLayout.h"
#include "strings/UiLanguage.h"

namespace {

constexpr int64_t kBlock = 65536;
constexpr int kReadBlocks = 10;
constexpr int kWriteBlocks = 2000;
constexpr int64_t kWrittenBytes = 0x7D00000;  // kWriteBlocks blocks
constexpr uint32_t kReadSpeedText = 132;
constexpr uint32_t kWriteSpeedText = 133;

// Milliseconds since `start`, at least one: a phase quicker than a tick still
// gives a finite rate.
int64_t ElapsedMs(uint32_t start) { return std::max<int64_t>(1, uint32_t(platform::GetTickCount() - start)); }

}  // namespace

int CDiskSystem::SpeedTest(const char* drive, Progress progress, void* user)
{
    // The result box is shown once the card is free again: the box waits on the
    // interface thread, which may itself be about to call in here.
    if (MeasureSpeed(drive, progress, user) != kOk)
        return kFailed;
    char text[256];
    std::snprintf(text, sizeof text, "%s%lld kB/sec  %s%lld kB/sec", LoadUiString(kReadSpeedText).c_str(),
                  static_cast<long long>(m_readRate), LoadUiString(kWriteSpeedText).c_str(),
                  static_cast<long long>(m_writeRate));
    platform::ShowNotice(text, "", platform::NoticeIcon::kInformation);
    return kOk;
}

int CDiskSystem::MeasureSpeed(const char* drive, Progress progress, void* user)
{
    const Exclusive exclusive(*this);
    DriveInfo info;
    int code = kFailed;
    if (exclusive.Refused() || !drive || !LookupDrive(drive[0], true, info, code))
        return kFailed;
    // The page cache would measure memory instead of the card.
    platform::DirectDevice device;
    if (!device.Open(info.path))
        return kFailed;
    const int64_t from = int64_t(info.sectors - zrfs::kVolumeStartSector) * zrfs::kSectorSize;
    platform::AlignedBuffer block = platform::AllocateAligned(kBlock);
    platform::AlignedBuffer sector = platform::AllocateAligned(platform::DirectDevice::kAlignment);
    if (!block || !sector)
        return kFailed;

    uint32_t start = platform::GetTickCount();
    for (int i = 0; i < kReadBlocks; ++i)
        if (!device.ReadAt(block.get(), kBlock, from + i * kBlock))
            return kFailed;
    m_readRate = static_cast<int64_t>(1000.0 / double(ElapsedMs(start)) * 64 * kReadBlocks);

    // Every block goes back exactly as it was read, so the card keeps its content.
    start = platform::GetTickCount();
    for (int j = 0; j < kWriteBlocks; ++j) {
        const int64_t at = from + j * kBlock;
        if (!device.ReadAt(block.get(), kBlock, at) || !device.WriteAt(block.get(), kBlock, at))
            return kFailed;
        if (progress)
            progress(user, j / 20 + 1);
    }
    if (!device.ReadAt(sector.get(), zrfs::kSectorSize, 0) || !device.WriteAt(sector.get(), zrfs::kSectorSize, 0))
        return kFailed;
    m_writeRate = kWrittenBytes / ElapsedMs(start);
    device.Close();
    return kOk;
}
