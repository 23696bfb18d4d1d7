/*
 * Checks short names, DOS time stamps and the writing of files into a FAT16 volume. The volume
 * tests lay a fresh FAT16 area onto a blank card image and write through Fat16Writer over an open
 * CStoReader. Results are judged by mtools and fsck.fat, so the writer is not measured by its own
 * reading code. Tests that run these tools close the reader first; the refusal test compares raw
 * bytes of the area instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "storage/CStoReader.h"
#include "storage/DiskFileIO.h"
#include "storage/Fat16Writer.h"
#include "storage/ZrfsCardLayout.h"
#include "support/BlankCard.h"
#include "support/MemoryFileIO.h"

using testsupport::BlankCard;

namespace {

// ---- Short names ------------------------------------------------------------------

struct NameCase {
    const char* name;
    const char* shortName;  // 11 characters
    uint8_t caseFlags;
};

TEST(Fat16ShortName, FitsOrIsShortened)
{
    // Flag 0x08 marks a lower-case base and 0x10 a lower-case extension, so "setup.exe" gets 0x18
    // and keeps its look without a "~1". A dropped character forces the tail even when the rest
    // would fit: "a.b.c" splits at its last dot, loses the other one and becomes AB~1 with
    // extension C.
    const NameCase cases[] = {
        {"zrplay", "ZRPLAY     ", 0x08},         {"setup.exe", "SETUP   EXE", 0x18},
        {"README.TXT", "README  TXT", 0x00},     {"BLVPlayer.exe", "BLVPLA~1EXE", 0x00},
        {"very-long-name", "VERY-L~1   ", 0x00}, {"a.b.c", "AB~1    C  ", 0x00},
        {"no space.bin", "NOSPAC~1BIN", 0x00},   {".hidden", "HIDDEN~1   ", 0x00},
        {"x.longext", "X~1     LON", 0x00},
    };
    for (const NameCase& c : cases) {
        char shortName[11];
        // Starting from 0xFF shows that the flags are also written when they come out as 0.
        uint8_t flags = 0xFF;
        MakeShortName(c.name, shortName, flags);
        // The 11 characters carry no terminating zero, so the length is given.
        EXPECT_EQ(std::string(shortName, 11), c.shortName) << c.name;
        EXPECT_EQ(flags, c.caseFlags) << c.name;
    }
}

TEST(Fat16ShortName, DosTimeOfALocalTime)
{
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 21;
    tm.tm_hour = 19;
    tm.tm_min = 27;
    tm.tm_sec = 45;
    // With -1, mktime works out itself whether daylight saving applies.
    tm.tm_isdst = -1;
    uint16_t date = 0, time = 0;
    DosDateTime(std::mktime(&tm), date, time);
    // DOS years count from 1980, so 2026 is stored as 46.
    EXPECT_EQ(date, (46 << 9) | (12 << 5) | 21);
    // Seconds are stored in steps of two, so 45 becomes 22 and reads back as 44.
    EXPECT_EQ(time, (19 << 11) | (27 << 5) | 22);
}

// ---- Writing into a FAT16 volume of 120 MiB ------------------------------------------------

std::vector<uint8_t> Bytes(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 13 + seed);
    return v;
}

class Fat16WriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(card.Ready()) << card.Why();
        const std::vector<uint8_t> area = zrfs::BuildFat16Area(zrfs::kFirmwareSlot1 / 512);
        card.Patch(0, area.data(), area.size());
        ASSERT_TRUE(reader.OpenDevice(0, platform::Access::kReadWrite));
    }
    bool Write(const std::string& name, const std::vector<uint8_t>& data)
    {
        zrtest::MemoryFileIO file(data);
        file.Open("", "rb");
        // The two stamps are a packed DOS date and time: 0x5B95 is 2025-12-21 and 0x9B76 is
        // 19:27:44.
        return Fat16Writer(reader, zrfs::kFirmwareSlot1).WriteFile(name, file, 0x5B95, 0x9B76);
    }
    std::string Read(const std::string& name)
    {
        std::string out;
        const std::string copy = card.Dir() + "/copy";
        // Removing the copy of an earlier call keeps a failed mcopy from passing off old bytes as
        // the result.
        std::remove(copy.c_str());
        EXPECT_TRUE(
            testsupport::Succeeds("mcopy -n -i '" + card.ImagePath() + "' '::" + name + "' '" + copy + "'", out))
            << out;
        const std::vector<uint8_t> bytes = testsupport::ReadWholeFile(copy);
        return std::string(bytes.begin(), bytes.end());
    }
    void ExpectCleanVolume()
    {
        std::string out;
        // With -n fsck.fat only checks and changes nothing on the image.
        EXPECT_TRUE(testsupport::Succeeds("fsck.fat -n '" + card.ImagePath() + "'", out)) << out;
    }

    // Declared before the reader, so the card is destroyed after it.
    BlankCard card{uint64_t(zrfs::kFirmwareSlot1)};
    CStoReader reader;
};

TEST_F(Fat16WriterTest, FilesReadBackThroughMtools)
{
    // 120 MiB over 7677 clusters makes 16 KiB each, so the sizes cover a chain of four clusters
    // with a partly filled last one, exactly one full cluster, and no data at all.
    const std::vector<uint8_t> a = Bytes(50000, 1), b = Bytes(16384, 2), empty;
    ASSERT_TRUE(Write("zrplay", a));
    ASSERT_TRUE(Write("setup.exe", b));
    ASSERT_TRUE(Write("empty", empty));
    reader.CloseDevice();
    EXPECT_EQ(Read("zrplay"), std::string(a.begin(), a.end()));
    EXPECT_EQ(Read("setup.exe"), std::string(b.begin(), b.end()));
    EXPECT_EQ(Read("empty"), "");
    std::string listing;
    ASSERT_TRUE(testsupport::Succeeds("mdir -i '" + card.ImagePath() + "' ::", listing));
    EXPECT_NE(listing.find("2025-12-21"), std::string::npos) << listing;
    ExpectCleanVolume();
}

TEST_F(Fat16WriterTest, SameNameReplacesTheFileAndFreesItsClusters)
{
    // The file shrinks from 13 clusters to 2. Clusters left allocated without an owner would be
    // reported by fsck.fat at the end.
    const std::vector<uint8_t> first = Bytes(200000, 3), second = Bytes(20000, 4);
    ASSERT_TRUE(Write("zrplay", first));
    ASSERT_TRUE(Write("zrplay", second));
    reader.CloseDevice();
    EXPECT_EQ(Read("zrplay"), std::string(second.begin(), second.end()));
    std::string listing;
    ASSERT_TRUE(testsupport::Succeeds("mdir -i '" + card.ImagePath() + "' ::", listing));
    // The first and last match coincide only if the name is not listed twice.
    EXPECT_EQ(listing.find("zrplay"), listing.rfind("zrplay")) << listing;
    ExpectCleanVolume();
}

TEST_F(Fat16WriterTest, RefusalsLeaveTheVolumeAsItWas)
{
    ASSERT_TRUE(Write("keep", Bytes(1000, 5)));
    const std::vector<uint8_t> before = card.Bytes(0, size_t(zrfs::kFat16AreaSize));
    const std::optional<Fat16Shape> shape = ReadFat16Shape(before.data(), zrfs::kFirmwareSlot1);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->clusters, 7677u);
    // One cluster is taken, so what filled the empty volume no longer fits.
    EXPECT_FALSE(Write("big", std::vector<uint8_t>(size_t(shape->Capacity()), 1)));
    EXPECT_EQ(card.Bytes(0, size_t(zrfs::kFat16AreaSize)), before);

    std::vector<uint8_t> broken = before;
    // The sector size is little-endian at offsets 11 and 12, so 512 is stored as 00 02 and
    // clearing the second byte makes it 0.
    broken[12] = 0;  // 512 bytes per sector become 0
    card.Patch(0, broken.data(), 512);
    EXPECT_FALSE(Write("other", Bytes(10, 6)));
    // The first sector is left out because the test itself has just changed it.
    EXPECT_EQ(card.Bytes(512, size_t(zrfs::kFat16AreaSize) - 512),
              std::vector<uint8_t>(before.begin() + 512, before.end()));
}

}  // namespace
