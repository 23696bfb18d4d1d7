// The repair of one slot on a device made up in memory, whose chunk heads are
// generated from a list: the index it writes and how much of it the repair holds
// while it builds it, for frame rates the card's data claims.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/RawDevice.h"
#include "storage/RepairIndex.h"
#include "storage/SlotRepair.h"
#include "storage/ZRCardAVICodec.h"
#include "storage/ZrfsCardLayout.h"
#include "support/SparseSectors.h"

namespace {

using zrtest::Sector;
constexpr int64_t kSlot = zrfs::kSlotSize;  // the slot lies one slot into the device
constexpr int64_t kDataEnd = zrfs::kIqBlock;

struct Chunk {
    uint32_t id;
    uint32_t size;
};

// Slot offset of each chunk head; the header sector reads "RIFF" and every
// sector that was not written and holds no head reads as zeros.
using Heads = std::map<int64_t, Chunk>;

class GeneratedSlot final : public platform::BlockDevice {
public:
    GeneratedSlot(const Heads& heads, std::map<int64_t, Sector>& written) : m_heads(heads), m_written(written) {}
    int64_t ReadAt(void* buffer, int64_t n, int64_t position) override
    {
        const int64_t got = zrtest::ReadSparse(m_written, buffer, n, position, Size());
        for (int64_t done = 0; got > 0 && done < n; done += 512)
            if (!m_written.count(position + done))
                Generate(position + done - kSlot, static_cast<uint8_t*>(buffer) + done);
        return got;
    }
    int64_t WriteAt(const void* buffer, int64_t n, int64_t position) override
    {
        EXPECT_TRUE(position >= kSlot && position + n <= 2 * kSlot) << "a write outside the slot at " << position;
        for (int64_t done = 0; done < n; done += 512)
            std::memcpy(m_written[position + done].data(), static_cast<const uint8_t*>(buffer) + done, 512);
        return n;
    }
    int64_t Size() override { return 3 * kSlot; }
    int64_t SectorSize() override { return 512; }
    int PrepareForWrite() override { return 0; }

private:
    void Generate(int64_t offset, uint8_t* sector) const
    {
        if (offset == 0)
            std::memcpy(sector, "RIFF", 4);
        const auto it = m_heads.find(offset);
        if (it == m_heads.end())
            return;
        std::memcpy(sector, &it->second.id, 4);
        std::memcpy(sector + 4, &it->second.size, 4);
    }

    const Heads& m_heads;
    std::map<int64_t, Sector>& m_written;
};

uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

class SlotRepairTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::SetDeviceOpener([this](const std::string&, platform::Access, int&) {
            return std::make_unique<GeneratedSlot>(heads, written);
        });
        ASSERT_TRUE(volume.Open("slot", -1));  // a path alone: no drive to match it against
    }
    void TearDown() override
    {
        volume.Close();
        platform::SetDeviceOpener({});
    }

    // Places the chunks one after the other from the first sector after the header.
    void Lay(const std::vector<Chunk>& chunks)
    {
        int64_t at = 512;
        for (const Chunk& c : chunks) {
            heads[at] = c;
            at += (int64_t(c.size) + 8 + 511) / 512 * 512;
        }
    }
    std::vector<uint8_t> Read(int64_t offset, size_t n)
    {
        std::vector<uint8_t> out(n);
        EXPECT_TRUE(volume.ReadAt(kSlot + offset, out.data(), int64_t(n)));
        return out;
    }
    // The entries of the "idx1" that the header's movie list points past.
    std::vector<AVIINDEX_ENTRY> WrittenIndex()
    {
        const int64_t end = 508 + int64_t(U32(Read(0, 512).data() + 504));
        const std::vector<uint8_t> head = Read(end, 512);
        EXPECT_EQ(std::memcmp(head.data(), "idx1", 4), 0);
        const uint32_t bytes = U32(head.data() + 4);
        const std::vector<uint8_t> all = Read(end, (8 + bytes + 511) / 512 * 512);
        std::vector<AVIINDEX_ENTRY> entries(bytes / sizeof(AVIINDEX_ENTRY));
        std::memcpy(entries.data(), all.data() + 8, entries.size() * sizeof(AVIINDEX_ENTRY));
        return entries;
    }

    Heads heads;
    std::map<int64_t, Sector> written;
    CardJobVolume volume;
};

// Each entry as it lies on the card, so that a difference shows as bytes.
std::vector<uint8_t> Raw(const std::vector<AVIINDEX_ENTRY>& entries)
{
    std::vector<uint8_t> out(entries.size() * sizeof(AVIINDEX_ENTRY));
    if (!out.empty())
        std::memcpy(out.data(), entries.data(), out.size());
    return out;
}

}  // namespace

// One-sector chunks over the whole data area, alternating video and sound: at
// 255 fps every second would pad to 255 entries, of which only 31 fit in the
// one sector left after the last chunk.
TEST_F(SlotRepairTest, AClaimed255FpsOverOneSectorChunksHoldsNoMoreThanTheIndexsRoom)
{
    std::vector<Chunk> chunks;
    for (int64_t at = 512; at < kDataEnd; at += 512)
        chunks.push_back({(at / 512) % 2 ? FourCC("00dc") : FourCC("01wb"), 0});
    Lay(chunks);
    SlotRepair repair(volume, kSlot, 255, [] { return true; });
    ASSERT_EQ(repair.Run(), SlotRepair::Result::kRepaired);

    const int64_t end = kDataEnd - 512;
    const size_t room = (512 - 8) / 16;
    EXPECT_LE(repair.IndexPeak(), room + 1) << "the index's room and the one frame of the second in hand";
    const std::vector<uint8_t> header = Read(0, 512);
    EXPECT_EQ(U32(header.data() + 4), uint32_t(end + 16 * room));
    EXPECT_EQ(U32(header.data() + 48), room);
    EXPECT_EQ(U32(header.data() + 140), room);
    EXPECT_EQ(U32(header.data() + 504), uint32_t(end - 508));
    EXPECT_EQ(repair.VideoFrames(), room);
    // The first second's one frame, repeated as far as the room goes.
    const std::vector<AVIINDEX_ENTRY> expected(room, AVIINDEX_ENTRY{FourCC("00dc"), 16, 4, 0});
    EXPECT_EQ(Raw(WrittenIndex()), Raw(expected));
    EXPECT_EQ(Read(end, 512)[8 + 16 * room], 0) << "the index's last sector is zero past its entries";
}

// A first frame large enough to leave `tail` bytes after the last chunk, then
// short seconds at 255 fps: the index on the card is what the whole padded
// index comes to when cut to the room, whether or not it all fits.
TEST_F(SlotRepairTest, TheWrittenIndexIsTheFullIndexCutToWhatFits)
{
    const uint32_t dc = FourCC("00dc"), wb = FourCC("01wb");
    const std::vector<Chunk> after = {{wb, 100}, {dc, 300}, {dc, 20}, {wb, 100}, {dc, 7}};
    for (int64_t tail : {512, 4096, 8192, 8704, 16384, 1 << 20}) {
        SCOPED_TRACE(tail);
        heads.clear();
        written.clear();
        const int64_t firstEnd = kDataEnd - tail - 512 * int64_t(after.size());
        std::vector<Chunk> chunks = {{dc, uint32_t(firstEnd - 512 - 8)}};
        chunks.insert(chunks.end(), after.begin(), after.end());
        Lay(chunks);
        SlotRepair repair(volume, kSlot, 255, [] { return true; });
        ASSERT_EQ(repair.Run(), SlotRepair::Result::kRepaired);

        // The full index, built without a bound and cut afterwards.
        RepairIndex full(255);
        for (const auto& [at, c] : heads) {
            if (c.id == dc)
                full.AddVideo(uint32_t(at - 508), c.size);
            else
                full.AddAudio(uint32_t(at - 508), c.size);
        }
        full.Finish();
        const size_t room = size_t(tail - 8) / 16;
        full.Truncate(room);
        EXPECT_EQ(Raw(WrittenIndex()), Raw(full.Entries()));
        EXPECT_EQ(repair.VideoFrames(), full.VideoEntries());
        EXPECT_EQ(U32(Read(0, 512).data() + 48), full.VideoEntries());
        EXPECT_LE(repair.IndexPeak(), room + 2);
    }
}
