// Feeds arbitrary bytes to the repair of a recording as the start of its slot
// (header sector and chunks) and checks that every write stays in the slot, that
// the rebuilt index fits before the side data and that no more of it was ever held.
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "support/SparseSectors.h"
#include "platform/RawDevice.h"
#include "storage/SlotRepair.h"
#include "storage/ZRCardAVICodec.h"
#include "storage/ZrfsCardLayout.h"

namespace {

using zrtest::Sector;
constexpr int64_t kSlot = zrfs::kSlotSize;  // the slot lies one slot into the device

class MemorySlots final : public platform::BlockDevice {
public:
    explicit MemorySlots(std::map<int64_t, Sector>& sectors) : m_sectors(sectors) {}
    int64_t ReadAt(void* buffer, int64_t n, int64_t position) override
    {
        return zrtest::ReadSparse(m_sectors, buffer, n, position, Size());
    }
    int64_t WriteAt(const void* buffer, int64_t n, int64_t position) override
    {
        if (position < kSlot || position + n > 2 * kSlot)
            std::abort();  // a write outside the recording's own slot
        for (int64_t done = 0; done < n; done += 512)
            std::memcpy(m_sectors[position + done].data(), static_cast<const uint8_t*>(buffer) + done, 512);
        return n;
    }
    int64_t Size() override { return 3 * kSlot; }
    int64_t SectorSize() override { return 512; }
    int PrepareForWrite() override { return 0; }

private:
    std::map<int64_t, Sector>& m_sectors;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::map<int64_t, Sector> sectors;
    // The first byte is the frame rate; the rest is the slot from its start.
    for (size_t done = 1; done < size; done += 512)
        std::memcpy(sectors[kSlot + int64_t(done - 1)].data(), data + done, std::min<size_t>(512, size - done));
    platform::SetDeviceOpener(
        [&](const std::string&, platform::Access, int&) { return std::make_unique<MemorySlots>(sectors); });
    CardJobVolume volume;
    if (volume.Open("slot", 0)) {
        SlotRepair repair(volume, kSlot, data[0], [] { return true; });
        if (repair.Run() == SlotRepair::Result::kRepaired) {
            uint32_t m = 0;
            std::memcpy(&m, sectors[kSlot].data() + 504, 4);
            const int64_t end = 508 + int64_t(m);
            if (end + 8 > zrfs::kIqBlock)
                std::abort();
            // The index held while it was built: its room, and at most the frames
            // of one second, each a chunk of its own sector.
            const auto room = size_t((zrfs::kIqBlock - end - 8) / 16);
            if (repair.IndexPeak() > room + size_t((end - 512) / 512))
                std::abort();
        }
    }
    platform::SetDeviceOpener({});
    return 0;
}
