// Feeds arbitrary bytes to the card-maintenance operations as the boot sectors,
// the FAT16 area's FAT and root directory and the settings sector of an otherwise
// formatted card held in memory, then runs the settings operations and copies a
// file into the FAT16 area.
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/DriveTable.h"
#include "platform/RawDevice.h"
#include "storage/CDiskSystem.h"
#include "storage/Fat16Writer.h"
#include "storage/ZrfsCardLayout.h"
#include "support/MemoryFileIO.h"

namespace {

constexpr uint64_t kCardSectors = 8388608;  // 4 GiB
constexpr int64_t kSector = 512;

// Sectors by card byte; the ones not held read as zeros, writes are kept.
using Sectors = std::map<int64_t, std::vector<uint8_t>>;

// The sectors are shared, not copied: each device opened during one run works on the same map, so
// what one operation writes is still there when the next one opens the card again.
class WritableMemoryCard final : public platform::BlockDevice {
public:
    explicit WritableMemoryCard(std::shared_ptr<Sectors> sectors) : m_sectors(std::move(sectors)) {}
    int64_t ReadAt(void* buffer, int64_t n, int64_t position) override
    {
        if (!Fits(n, position))
            return -EINVAL;
        for (int64_t done = 0; done < n; done += kSector) {
            // Looking up with find leaves the map as it is, where operator[] would add an empty
            // vector for a sector that was merely read.
            const auto it = m_sectors->find(position + done);
            uint8_t* out = static_cast<uint8_t*>(buffer) + done;
            if (it == m_sectors->end())
                std::memset(out, 0, kSector);
            else
                std::memcpy(out, it->second.data(), kSector);
        }
        return n;
    }
    int64_t WriteAt(const void* buffer, int64_t n, int64_t position) override
    {
        if (!Fits(n, position))
            return -EINVAL;
        const auto* in = static_cast<const uint8_t*>(buffer);
        for (int64_t done = 0; done < n; done += kSector)
            (*m_sectors)[position + done].assign(in + done, in + done + kSector);
        return n;
    }
    int64_t Size() override { return int64_t(kCardSectors) * kSector; }
    int64_t SectorSize() override { return kSector; }
    int PrepareForWrite() override { return 0; }

private:
    // Accepts whole sectors inside the card only: position 512 with 1024 bytes passes, position
    // 100 or a length of 700 does not. An access that ends exactly at Size() still fits.
    bool Fits(int64_t n, int64_t position)
    {
        return position >= 0 && position % kSector == 0 && n % kSector == 0 && position + n <= Size();
    }
    std::shared_ptr<Sectors> m_sectors;
};

// Splits a block into map entries of one sector each. The offset must be a multiple of 512,
// because ReadAt finds a sector only by its exact start. A short tail leaves the rest of its
// sector as it was, or zero if the sector is new: 700 bytes fill one sector and the first 188
// bytes of the next.
void Lay(Sectors& card, int64_t offset, const void* data, size_t n)
{
    for (size_t done = 0; done < n; done += kSector) {
        std::vector<uint8_t>& s = card[offset + int64_t(done)];
        s.resize(kSector);
        std::memcpy(s.data(), static_cast<const uint8_t*>(data) + done, std::min<size_t>(kSector, n - done));
    }
}

// Lays the input over the five regions in their listed order, up to 512 bytes each. With 700
// bytes, the volume's boot sector is replaced whole and sector 0 in its first 188 bytes, while the
// other three keep their content. Bytes past 2560 are not used.
std::shared_ptr<Sectors> CardFrom(const uint8_t* data, size_t size)
{
    const zrfs::ZrfsVolume v = *zrfs::ComputeVolume(kCardSectors);
    auto card = std::make_shared<Sectors>();
    const std::vector<uint8_t> fat16 = zrfs::BuildFat16Area(kCardSectors);
    Lay(*card, 0, fat16.data(), fat16.size());
    const zrfs::VolumeBootSector boot = zrfs::BuildVolumeBootSector(v);
    Lay(*card, zrfs::kVolumeStart, &boot, sizeof boot);
    const int64_t regions[] = {zrfs::kVolumeStart, 0, 4 * kSector, 64 * kSector,
                               v.dataStart + zrfs::kSettingsSectorOffset};
    for (int64_t at : regions) {
        const size_t n = std::min<size_t>(size, kSector);
        if (n == 0)
            break;
        std::vector<uint8_t> sector(kSector, 0);
        // Starting from the sector already there keeps its formatted bytes behind a short input; a
        // sector the map does not hold starts as zeros, just as ReadAt would return it.
        if (const auto it = card->find(at); it != card->end())
            sector = it->second;
        std::memcpy(sector.data(), data, n);
        Lay(*card, at, sector.data(), kSector);
        data += n;
        size -= n;
    }
    return card;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initializer runs once per process, on the first input, and sets the variable
    // before the drives are refreshed.
    static const bool drives = [] {
        ::setenv("ZRPLAY_DRIVES", "/dev/null", 1);
        platform::RefreshDrives();
        return true;
    }();
    (void)drives;
    std::shared_ptr<Sectors> card = CardFrom(data, size);
    platform::SetDeviceOpener(
        [card](const std::string&, platform::Access, int&) { return std::make_unique<WritableMemoryCard>(card); });
    CDiskSystem disk;
    disk.SetTimeZone("D:\\", 3);
    disk.CheckPassword("D:\\", u"abc");
    disk.SetPassword("D:\\", u"", u"abc");
    const uint8_t image[4096] = {'Z', 'R', 'B', 'O', 'O', 'T'};
    disk.UploadFirmware("D:\\", image, sizeof image, 1, 2, 0);
    if (disk.OpenDevice(0, platform::Access::kReadWrite)) {
        // 40000 bytes are 78 full sectors and 64 bytes more, so the copied file ends inside a
        // sector.
        zrtest::MemoryFileIO file(std::vector<uint8_t>(40000, 0x5A));
        file.Open("", "rb");
        Fat16Writer(disk, zrfs::kFirmwareSlot1).WriteFile("zrplay", file, 0, 0);
        disk.CloseDevice();
    }
    // Drops the opener and with it its reference to this input's card, before the next input
    // installs its own.
    platform::SetDeviceOpener({});
    return 0;
}
