/*
 * Reads, writes and seeks in a file on a test card, and checks both the bytes and the device reads
 * behind them. The fixture puts a pattern computed from card offsets into slot 1, opens the card
 * and then the file, and clears the read log so that a test sees only its own reads. Part sectors
 * go through a cache of one sector, while aligned whole sectors pass it by. The write tests reopen
 * the same file for writing and check that cache, card and neighbouring bytes agree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CardFixture.h"

namespace {

using Access = testsupport::FaultPlan::Access;

// A byte value that differs between neighbouring bytes and between sectors.
uint8_t PatternAt(int64_t cardOffset) { return static_cast<uint8_t>(cardOffset * 7 + cardOffset / 512); }

class CardFile : public CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it uses the card.
        if (IsSkipped())
            return;
        // Slots count from 1, and PICT0001 lies in the first, so position p in the file is card
        // offset slot1 + p.
        slot1 = zrfs::SlotStart(Volume(), 1);
        // The head of slot 1 and the seam between slots 1 and 2 carry the pattern.
        Fill(slot1, 0x20000);
        // Starts 0x10000 bytes before the end of slot 1, so half the pattern lies in slot 2, where
        // a read past the file's end goes on.
        Fill(slot1 + zrfs::kSlotSize - 0x10000, 0x20000);
        ASSERT_EQ(Init(), QDiskSystem::kOpened);
        ASSERT_TRUE(file.Open("PICT0001", "rb"));
        // Opening the card reads the device too, and those reads would otherwise appear in the
        // first comparison.
        plan->ClearReads();
    }
    void TearDown() override
    {
        file.Close();
        CardFixture::TearDown();
    }
    void Fill(int64_t offset, size_t n)
    {
        std::vector<uint8_t> bytes(n);
        for (size_t i = 0; i < n; ++i)
            bytes[i] = PatternAt(offset + int64_t(i));
        card->Patch(offset, bytes.data(), n);
    }
    // Reads n bytes at `position` and checks them against the pattern.
    void ReadAndCheck(int64_t position, int64_t n)
    {
        // Prefilled with 0xEE so that bytes the read reports but does not deliver show up against
        // the pattern.
        std::vector<uint8_t> got(size_t(n), 0xEE);
        ASSERT_EQ(file.Seek(position, FileIOInstance::kFromStart), position);
        ASSERT_EQ(file.Read(got.data(), n), n);
        EXPECT_EQ(file.Tell(FileIOInstance::kPosition), position + n);
        // The pattern tells sectors apart: offset 0 gives 0, while offset 512 gives 3584 + 1,
        // which is 1 in a byte. Data from the neighbouring sector therefore fails here.
        for (int64_t i = 0; i < n; ++i)
            ASSERT_EQ(got[size_t(i)], PatternAt(slot1 + position + i)) << "byte " << position + i;
    }
    // The device reads so far, as (offset from the file's start, length).
    std::vector<std::pair<int64_t, int64_t>> Reads()
    {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const Access& a : plan->Reads())
            out.emplace_back(a.position - slot1, a.length);
        return out;
    }

    int64_t slot1 = 0;
    QDiskFileIO file;
};

// ---- Every path of the sector cache --------------------------------------------

struct ReadCase {
    const char* name;
    std::vector<std::pair<int64_t, int64_t>> reads;        // (position, n) in order
    std::vector<std::pair<int64_t, int64_t>> deviceReads;  // what reaches the device
};

TEST_P(CardFile, ReadsThroughEveryCachePath)
{
    const int64_t end = zrfs::kSlotSize;
    // A device read is the request widened to whole sectors. Bytes 510 to 519 touch sectors 0 and
    // 1, hence {0, 1024}. The read {1000, 5000} starts down at 512 and ends at 6000, rounded up to
    // 6144, which makes 5632 bytes. Where a request is missing from the device list, the cache
    // served it.
    const ReadCase cases[] = {
        {"aligned whole sectors go straight to the caller", {{0, 65536}}, {{0, 65536}}},
        {"a part of one sector fills the cache", {{500, 10}}, {{0, 512}}},
        {"the cache serves the rest of its sector", {{0, 100}, {100, 100}, {412, 100}}, {{0, 512}}},
        {"a read across a sector seam takes a temporary span", {{510, 10}}, {{0, 1024}}},
        {"a span leaves the cache as it was", {{0, 10}, {510, 10}, {20, 10}}, {{0, 512}, {0, 1024}}},
        {"a long unaligned read", {{1000, 5000}}, {{512, 5632}}},
        {"an aligned read of a part sector is cached", {{1024, 100}, {1124, 400}}, {{1024, 512}}},
        {"a new sector replaces the cached one", {{0, 10}, {600, 10}, {20, 10}}, {{0, 512}, {512, 512}, {0, 512}}},
        {"the last bytes of the file", {{end - 10, 10}}, {{end - 512, 512}}},
        {"on past the end into the next slot's sectors", {{end - 10, 20}}, {{end - 512, 1024}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        file.Close();
        ASSERT_TRUE(file.Open("PICT0001", "rb")) << "a fresh open starts with an empty cache";
        plan->ClearReads();
        for (const auto& [position, n] : c.reads)
            ReadAndCheck(position, n);
        EXPECT_EQ(Reads(), c.deviceReads);
    }
}

TEST_P(CardFile, AFailedReadKeepsPositionAndCache)
{
    ReadAndCheck(0, 10);                 // sector 0 cached
    // The read below wants only bytes 590 to 599, but filling the cache fetches the whole sector,
    // 512 to 1023, and so meets the fault at 600.
    plan->failAtPosition = slot1 + 600;  // sector 1 cannot be read
    char buffer[10];
    ASSERT_EQ(file.Seek(590, FileIOInstance::kFromStart), 590);
    EXPECT_EQ(file.Read(buffer, 10), 0);
    EXPECT_EQ(file.Tell(FileIOInstance::kPosition), 590);
    plan->failAtPosition = -1;
    plan->ClearReads();
    // Right bytes with no device read prove that the failed load neither overwrote the cached
    // sector nor marked it as another one.
    ReadAndCheck(100, 50);
    EXPECT_TRUE(Reads().empty()) << "sector 0 is still cached";
}

TEST_P(CardFile, ReadingPastTheCardEndFails)
{
    QDiskFileIO last;
    const auto& files = theQDiskSystem.GetFileList();
    // The name is built with an explicit length of eight, so it does not depend on a terminator in
    // the entry.
    ASSERT_TRUE(last.Open(std::string(files.back().name, 8).c_str(), "rb"));
    std::vector<uint8_t> buffer(1 << 20);
    // The last slot ends inside the card; a read a whole slot later runs off it.
    ASSERT_EQ(last.Seek(zrfs::kSlotSize * 3, FileIOInstance::kFromStart), zrfs::kSlotSize * 3);
    // Seek accepts a position beyond the file's size; it is the read that fails, and it leaves the
    // position alone.
    EXPECT_EQ(last.Read(buffer.data(), 512), 0);
    EXPECT_EQ(last.Tell(FileIOInstance::kPosition), zrfs::kSlotSize * 3);
    last.Close();
}

// ---- Seek and Tell ------------------------------------------------------------

TEST_P(CardFile, SeekAndTell)
{
    EXPECT_EQ(file.Seek(1000, FileIOInstance::kFromStart), 1000);
    EXPECT_EQ(file.Seek(24, FileIOInstance::kFromCurrent), 1024);
    EXPECT_EQ(file.Seek(0, FileIOInstance::kFromEnd), zrfs::kSlotSize) << "answers the size";
    EXPECT_EQ(file.Tell(FileIOInstance::kPosition), 1024) << "and keeps the position";
    // 1024 - 2000 would be -976, and a position before the start is refused.
    EXPECT_EQ(file.Seek(-2000, FileIOInstance::kFromCurrent), -1);
    EXPECT_EQ(file.Tell(FileIOInstance::kPosition), 1024);
    EXPECT_EQ(file.Tell(FileIOInstance::kSize), zrfs::kSlotSize);
    // Positions a damaged recording might ask for: refused, never wrapped round.
    EXPECT_EQ(file.Seek(INT64_MAX, FileIOInstance::kFromStart), -1);
    // Here the sum 1024 + INT64_MAX does not fit in 64 signed bits, so the range has to be checked
    // without first forming it.
    EXPECT_EQ(file.Seek(INT64_MAX, FileIOInstance::kFromCurrent), -1);
    EXPECT_EQ(file.Tell(FileIOInstance::kPosition), 1024);
    ASSERT_EQ(file.Seek(int64_t(1) << 48, FileIOInstance::kFromStart), int64_t(1) << 48);
    char buffer[16];
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0) << "far past the card";
    // The buffer holds 16 bytes, so a length like this must be turned down before anything is
    // copied.
    EXPECT_EQ(file.Read(buffer, INT64_MAX), 0);
}

// ---- Writing ------------------------------------------------------------------

class CardFileWrite : public CardFile {
protected:
    void SetUp() override
    {
        CardFile::SetUp();
        if (IsSkipped())
            return;
        file.Close();
        // Unlike in stdio, "w+b" does not empty the file: the write tests still find the pattern
        // in it. It is needed because a file opened for reading refuses writes.
        ASSERT_TRUE(file.Open("PICT0001", "w+b"));
    }
};

TEST_P(CardFileWrite, TheCacheNeverServesStaleDataAfterAWrite)
{
    ReadAndCheck(0, 100);  // sector 0 in the cache
    // 26 bytes with the terminator, written at 500 to 525: the end of the cached sector 0 and the
    // start of sector 1. Neither end is aligned, so the rest of both sectors must be preserved.
    const char text[] = "fresh bytes across a seam";
    ASSERT_EQ(file.Seek(500, FileIOInstance::kFromStart), 500);
    ASSERT_EQ(file.Write(text, sizeof text), int64_t(sizeof text));
    EXPECT_EQ(file.Tell(FileIOInstance::kPosition), 500 + int64_t(sizeof text));
    char got[sizeof text];
    ASSERT_EQ(file.Seek(500, FileIOInstance::kFromStart), 500);
    // Bytes 500 to 509 lie in sector 0, which was cached before the write; old contents would show
    // here. The longer read that follows crosses the seam at 512.
    ASSERT_EQ(file.Read(got, 10), 10) << "from the cache path";
    EXPECT_EQ(0, std::memcmp(got, text, 10));
    ASSERT_EQ(file.Seek(500, FileIOInstance::kFromStart), 500);
    ASSERT_EQ(file.Read(got, sizeof got), int64_t(sizeof got));
    EXPECT_EQ(0, std::memcmp(got, text, sizeof text));
    // The bytes around the write are as they were.
    const std::vector<uint8_t> around = card->Bytes(slot1 + 490, 10 + sizeof text + 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(around[size_t(i)], PatternAt(slot1 + 490 + i));
        EXPECT_EQ(around[10 + sizeof text + size_t(i)], PatternAt(slot1 + 500 + int64_t(sizeof text) + i));
    }
}

TEST_P(CardFileWrite, WritesPastTheSizeAreRefused)
{
    const std::vector<uint8_t> before = card->Bytes(slot1 + zrfs::kSlotSize - 512, 1024);
    const char text[20] = "x";
    ASSERT_EQ(file.Seek(zrfs::kSlotSize - 10, FileIOInstance::kFromStart), zrfs::kSlotSize - 10);
    // The write would end 10 bytes past the size. It is refused whole, not cut short, and the
    // position stays, so the next 10 bytes fit exactly. Reads may run on into the next slot, but
    // writes may not.
    EXPECT_EQ(file.Write(text, sizeof text), -1);
    EXPECT_EQ(file.Write(text, 10), 10) << "up to the size is fine";
    EXPECT_EQ(card->Bytes(slot1 + zrfs::kSlotSize, 512), std::vector<uint8_t>(before.begin() + 512, before.end()));
}

TEST_P(CardFileWrite, AlignedWholeSectorsWriteStraight)
{
    std::vector<uint8_t> block(4096, 0xA5);
    // 8192 is a multiple of 512 and the block is eight full sectors, so there are no surrounding
    // bytes to fetch and keep.
    ASSERT_EQ(file.Seek(8192, FileIOInstance::kFromStart), 8192);
    plan->ClearReads();
    ASSERT_EQ(file.Write(block.data(), int64_t(block.size())), 4096);
    EXPECT_TRUE(plan->Reads().empty()) << "no sector needed reading first";
    EXPECT_EQ(card->Bytes(slot1 + 8192, 4096), block);
}

// ---- Opening -----------------------------------------------------------------

TEST_P(CardFile, OpenRefusesOtherModesWithoutAskingTheCard)
{
    QDiskFileIO other;
    const int64_t opens = plan->opens;
    EXPECT_FALSE(other.Open("PICT0002", "a"));
    EXPECT_FALSE(other.Open("PICT0002", ""));
    // The unchanged count shows that the mode is checked before any device is opened.
    EXPECT_EQ(plan->opens, opens);
    EXPECT_FALSE(other.IsOpen());
}

TEST_P(CardFile, DeviceNumbersBeyondNineCannotBeNamed)
{
    QDiskFileIO device;
    EXPECT_FALSE(device.OpenDevice(10, platform::Access::kRead));
    EXPECT_FALSE(device.OpenDevice(-1, platform::Access::kRead));
    EXPECT_TRUE(device.OpenDevice(card->Number(), platform::Access::kRead));
    // Device positions count from the start of the card, not of a slot, so the check below uses no
    // slot1.
    EXPECT_TRUE(device.SeekDevice(1000));
    uint8_t sector[512];
    ASSERT_TRUE(device.ReadDevice(sector, 512));
    EXPECT_EQ(0, std::memcmp(sector, card->Bytes(512, 512).data(), 512)) << "1000 was aligned down to 512";
    EXPECT_FALSE(device.OpenDevice(card->Number(), platform::Access::kRead)) << "already open";
    device.CloseDevice();
    EXPECT_FALSE(device.ReadDevice(sector, 512));
    EXPECT_EQ(device.Read(sector, 10), 0) << "a closed file reads nothing";
    EXPECT_EQ(device.Seek(0, FileIOInstance::kFromStart), -1);
    EXPECT_EQ(device.Tell(FileIOInstance::kPosition), -1);
    EXPECT_FALSE(device.WriteDevice(sector, 512));
}

// Parameters are given per suite, so CardFileWrite needs its own line although it derives from
// CardFile.
ZR_CARD_BACKENDS(CardFile);
ZR_CARD_BACKENDS(CardFileWrite);

}  // namespace
