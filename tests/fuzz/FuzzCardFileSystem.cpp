// Feeds arbitrary bytes to the card file system as the file table, lock map and
// boot sectors of an otherwise sound card held in memory, then opens and reads
// every file it lists.
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "support/SparseSectors.h"
#include "platform/DriveTable.h"
#include "platform/RawDevice.h"
#include "platform/VirtualClock.h"
#include "storage/QDiskSystem.h"

namespace {

constexpr uint64_t kCardSectors = 8388608;  // 4 GiB

using zrtest::Sector;

// A sparse card: sectors not held read as zeros.
class MemoryCard final : public platform::BlockDevice {
public:
    explicit MemoryCard(std::map<int64_t, Sector> sectors) : m_sectors(std::move(sectors)) {}
    int64_t ReadAt(void* buffer, int64_t n, int64_t position) override
    {
        return zrtest::ReadSparse(m_sectors, buffer, n, position, Size());
    }
    int64_t WriteAt(const void*, int64_t, int64_t) override { return -EROFS; }
    int64_t Size() override { return int64_t(kCardSectors) * 512; }
    int64_t SectorSize() override { return 512; }
    int PrepareForWrite() override { return 0; }

private:
    std::map<int64_t, Sector> m_sectors;
};

void Put(std::map<int64_t, Sector>& card, int64_t offset, const void* data, size_t n)
{
    const auto* in = static_cast<const uint8_t*>(data);
    for (size_t done = 0; done < n; done += 512) {
        Sector& s = card[offset + int64_t(done)];
        std::memcpy(s.data(), in + done, std::min<size_t>(512, n - done));
    }
}

// The sound card, with the input laid over its table and lock map, then its
// recording volume's boot sector, then its sector 0.
std::map<int64_t, Sector> CardFrom(const uint8_t* data, size_t size)
{
    const zrfs::ZrfsVolume v = *zrfs::ComputeVolume(kCardSectors);
    std::map<int64_t, Sector> card;
    const std::vector<uint8_t> fat16 = zrfs::BuildFat16Area(kCardSectors);
    Put(card, 0, fat16.data(), 512);
    const zrfs::VolumeBootSector boot = zrfs::BuildVolumeBootSector(v);
    Put(card, zrfs::kVolumeStart, &boot, sizeof boot);
    const auto table = zrfs::BuildFileTable(v);
    Put(card, v.dataStart, table.data(), sizeof table);
    const struct {
        int64_t offset;
        size_t n;
    } regions[] = {{v.dataStart, 0x2200}, {zrfs::kVolumeStart, 512}, {0, 512}};
    for (const auto& r : regions) {
        const size_t n = std::min(size, r.n);
        std::vector<uint8_t> bytes(r.n);
        for (size_t i = 0; i < r.n; i += 512)
            std::memcpy(bytes.data() + i, card[r.offset + int64_t(i)].data(), 512);
        std::memcpy(bytes.data(), data, n);
        Put(card, r.offset, bytes.data(), bytes.size());
        data += n;
        size -= n;
    }
    return card;
}

struct Setup {
    Setup()
    {
        ::setenv("ZRPLAY_DRIVES", "/dev/null", 1);
        platform::RefreshDrives();
        platform::SetClock(&clock);  // the watchdog's sleeps pass at once
    }
    platform::VirtualClock clock{0, true};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    auto card = std::make_shared<std::map<int64_t, Sector>>(CardFrom(data, size));
    platform::SetDeviceOpener(
        [card](const std::string&, platform::Access, int&) { return std::make_unique<MemoryCard>(*card); });
    if (theQDiskSystem.Init('D') == 0) {
        for (const zrfs::DirFileEntry& e : theQDiskSystem.GetFileList()) {
            QDiskFileIO file;
            const std::string name(e.name, strnlen(e.name, 8));
            if (!file.Open(name.c_str(), "rb"))
                continue;
            uint8_t buffer[1024];
            file.Read(buffer, 600);
            file.Seek(file.Tell(FileIOInstance::kSize) - 10, FileIOInstance::kFromStart);
            file.Read(buffer, 20);
            file.Close();
        }
    }
    theQDiskSystem.CloseAll();
    platform::SetDeviceOpener({});
    return 0;
}
