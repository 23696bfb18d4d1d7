/*
 * Opens one card for reading and writing and checks each write against a byte window before it
 * reaches the device. Open begins with Close, which empties the window, so a job must call Allow
 * after opening and before its first WriteAt. Reads are not bound by the window.
 */
#include "storage/CardJobVolume.h"

#include "platform/DriveTable.h"
#include "platform/SameDevice.h"
#include "platform/Trace.h"
#include "storage/ZrfsCardLayout.h"

bool CardJobVolume::Open(const std::string& path, int number)
{
    Close();
    if (path.empty())
        return number >= 0 && m_device.Open(number, platform::Access::kReadWrite);
    // The job's slots come from the scan of drive `number`: written on any other
    // card they would land inside that card's recordings.
    if (number >= 0) {
        const std::optional<platform::DriveEntry> drive = platform::CurrentDrives().ByNumber(number);
        if (!drive || !platform::SameDevice(path, drive->path)) {
            platform::Trace("CardJobVolume: %s is not the scanned drive %d\n", path.c_str(), number);
            return false;
        }
    }
    return m_device.OpenPath(path, platform::Access::kReadWrite);
}

bool CardJobVolume::Flush()
{
    if (m_device.Flush())
        return true;
    platform::Trace("CardJobVolume: the card did not take the job's writes, errno %d\n", m_device.LastErrno());
    return false;
}

bool CardJobVolume::OpenCard(const std::string& path, const CSourceOwner* owner)
{
    // Without an owner the number is -1: a set path then opens without the drive comparison, and
    // an empty one fails.
    return Open(path, owner ? owner->SourceDriveNumber() : -1);
}

bool CardJobVolume::ReadAt(int64_t position, void* out, int64_t n)
{
    return position >= 0 && m_device.SetPosition(position) && m_device.Read(out, n);
}

bool CardJobVolume::WriteAt(int64_t position, const void* data, int64_t n)
{
    // The room left is found by subtraction, as position + n could overflow. With the window
    // [4096, 8192), 1024 bytes at 7680 are refused because only 512 remain.
    if (position < m_lo || n < 0 || n > m_hi - position || position % zrfs::kSectorSize != 0 ||
        n % zrfs::kSectorSize != 0)
        return false;
    return m_device.SetPosition(position) && m_device.Write(data, n);
}

int64_t CardJobVolume::SlotOf(int64_t dataStart, const FileEntry& entry)
{
    const uint32_t cluster = FirstCluster(entry);
    // The lower bound is tested first because the unsigned subtraction would wrap for a smaller
    // cluster.
    if (cluster < zrfs::SlotCluster(1) || (cluster - zrfs::SlotCluster(1)) % zrfs::kClustersPerSlot != 0)
        return -1;
    const int64_t slot = zrfs::ClusterStart(dataStart, cluster);
    const int64_t size = Size();
    return size >= 0 && slot <= size - zrfs::kSlotSize ? slot : -1;
}
