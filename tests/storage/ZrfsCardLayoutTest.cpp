/*
 * Checks how a card's size turns into a volume layout, and that layout into bytes on the card. A
 * sector count goes through ComputeVolume, which yields the geometry and the sizes of FAT,
 * clusters and slots; the resulting ZrfsVolume then feeds the builders of the boot sector, FAT,
 * file table and info sector. Several tests share a 4 GiB card of 8388608 sectors, so its numbers
 * can be followed from one to the next. The last tests pin the offsets in a slot's header sector
 * and the recognition of boot sector forms.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "storage/ZrfsCardLayout.h"

using namespace zrfs;

namespace {

// ---- Volume arithmetic over a table of card sizes ------------------------------

struct VolumeCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    uint64_t cardSectors;
    uint16_t sectorsPerTrack, heads;
    uint32_t totalSectors, fatSectors, reserved;
    // A byte offset on the card, while the sizes above are in sectors: 0x8000000 + (32 + 992) *
    // 512 = 0x8080000 for the 4 GiB card.
    int64_t dataStart;
    // One cluster is taken by the system sectors and a slot needs 4096, so 126932 clusters give
    // (126932 - 1) / 4096 = 30 slots, rounded down.
    uint32_t clusters, slots;
};

class VolumeTable : public testing::TestWithParam<VolumeCase> {};

TEST_P(VolumeTable, MatchesTheLayoutRules)
{
    const VolumeCase& c = GetParam();
    const std::optional<ZrfsVolume> v = ComputeVolume(c.cardSectors);
    ASSERT_TRUE(v);
    // The first 0x40000 sectors are kept out of the volume. The rest is rounded down to whole
    // cylinders: 8126464 sectors hold 977 cylinders of 63 * 132 = 8316, which makes a total of
    // 8124732.
    EXPECT_EQ(v->sectors, c.cardSectors - 0x40000);
    EXPECT_EQ(v->geometry.sectorsPerTrack, c.sectorsPerTrack);
    EXPECT_EQ(v->geometry.heads, c.heads);
    EXPECT_EQ(v->totalSectors, c.totalSectors);
    EXPECT_EQ(v->fatSectors, c.fatSectors);
    EXPECT_EQ(v->reserved, c.reserved);
    EXPECT_EQ(v->dataStart, c.dataStart);
    EXPECT_EQ(v->clusters, c.clusters);
    EXPECT_EQ(v->slots, c.slots);
    // Invariants every card keeps.
    EXPECT_EQ((v->reserved + v->fatSectors) % 64, 0u);
    EXPECT_GE(v->reserved, 8u);
    const int64_t volumeEnd = kVolumeStart + int64_t(v->totalSectors) * kSectorSize;
    EXPECT_LE(v->dataStart + int64_t(v->clusters) * kClusterSize, volumeEnd);
    if (v->slots > 0) {
        EXPECT_LE(SlotStart(*v, v->slots) + kSlotSize, v->dataStart + int64_t(v->clusters) * kClusterSize)
            << "the last slot must lie inside the volume's clusters";
    }
    EXPECT_LT(v->slots, uint32_t(kFileTableEntries)) << "the table must keep a zero entry at its end";
}

INSTANTIATE_TEST_SUITE_P(CardSizes, VolumeTable,
                         testing::Values(
                             // The 4 GiB example: the last 1,732 sectors lie outside the volume.
                             VolumeCase{"Card4GiB", 8388608, 63, 132, 8124732, 992, 32, 0x8080000, 126932, 30},
                             // Just above the 2 GiB limit, in the 0x400000 row.
                             VolumeCase{"Above2GiB", 0x400001, 63, 66, 3929310, 480, 32, 0x8000000 + 512 * 512, 61387,
                                        14},
                             // A volume of exactly 32 GiB: the last row, whole cylinders, 255 slots.
                             VolumeCase{"Exactly32GiBVolume", 0x4000000 + 0x40000, 32, 128, 0x4000000, 8193, 63,
                                        0x8000000 + 8256 * 512, 1048447, 255},
                             // C = 516,096 = 126 x 4096: cluster 2 holds the system sectors, so only 125
                             // slots fit (126 would end one cluster past the volume).
                             VolumeCase{"ClustersMultipleOf4096", 33296385, 32, 128, 33034240, 4033, 63,
                                        0x8000000 + 4096 * 512, 516096, 125}),
                         [](const testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

// ---- Geometry rows: each boundary and the sector after it ----------------------

TEST(CardGeometry, EachRowEndsAtItsBoundary)
{
    struct Row {
        uint32_t upTo;
        uint16_t spt, heads;
    };
    const Row rows[] = {{0x1000, 16, 2},     {0x8000, 16, 4},     {0x10000, 16, 8},   {0x20000, 32, 8},
                        {0x80000, 32, 16},   {0x100000, 63, 16},  {0x200000, 63, 33}, {0x400000, 63, 66},
                        {0x800000, 63, 132}, {0x4000000, 32, 128}};
    // upTo is inclusive: 0x1000 sectors get 16 x 2 and 0x1001 get 16 x 4. ComputeVolume looks up
    // the volume's size, not the card's: a card of 0x400001 sectors leaves 0x3C0001 and so falls
    // in the 0x400000 row.
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].upTo);
        const auto at = GeometryFor(rows[i].upTo);
        ASSERT_TRUE(at);
        EXPECT_EQ(at->sectorsPerTrack, rows[i].spt);
        EXPECT_EQ(at->heads, rows[i].heads);
        const auto after = GeometryFor(uint64_t(rows[i].upTo) + 1);
        if (i + 1 < std::size(rows)) {
            ASSERT_TRUE(after);
            EXPECT_EQ(after->sectorsPerTrack, rows[i + 1].spt);
            EXPECT_EQ(after->heads, rows[i + 1].heads);
        } else {
            EXPECT_FALSE(after) << "no geometry above 32 GiB";
        }
    }
}

TEST(CardGeometry, CardsWithoutALayout)
{
    EXPECT_FALSE(ComputeVolume(0x4000000 + 0x40000 + 1)) << "volume above 32 GiB";
    EXPECT_FALSE(ComputeVolume(uint64_t(1) << 33)) << "S beyond 32 bits";
    EXPECT_FALSE(ComputeVolume(0x40000)) << "nothing behind the FAT16 area";
    // 100 sectors round down to 96, three cylinders of 16 x 2. Reserved sectors and FAT together
    // take at least 64, and the 32 left are less than one cluster.
    EXPECT_FALSE(ComputeVolume(0x40000 + 100)) << "too small for the reserved sectors, FAT and system cluster";
}

TEST(CardGeometry, TwoGiBAndBelowAreRefused)
{
    // The limit itself is refused: 0x400000 sectors of 512 bytes are exactly 2 GiB.
    EXPECT_FALSE(CardSizeAccepted(0x400000));
    EXPECT_TRUE(CardSizeAccepted(0x400001));
    EXPECT_FALSE(CardSizeAccepted(0x200000));
}

// ---- Sectors as the layout builds them ----------------------------------------

TEST(CardSectors, Fat16AreaFromTheTemplate)
{
    const std::vector<uint8_t> area = BuildFat16Area(8388608);
    // These are 96 sectors: 4 reserved, two FATs of 30, and 32 for the 512 root entries of 32
    // bytes. That puts the FATs at 0x800 and 0x4400 and the root directory at 0x8000.
    ASSERT_EQ(area.size(), 49152u);
    Fat16BootSector boot;
    std::memcpy(&boot, area.data(), sizeof boot);
    EXPECT_EQ(0, std::memcmp(area.data(), "\xEB\x3C\x90ZR MEDIA", 11));
    // The plus sign makes a temporary value: EXPECT_EQ takes references, and in a boot sector a
    // 16-bit field can sit at an odd offset, as this one does at 11.
    EXPECT_EQ(+boot.bytesPerSector, 512);
    EXPECT_EQ(+boot.sectorsPerCluster, 32);
    EXPECT_EQ(+boot.reservedSectors, 4);
    EXPECT_EQ(+boot.fatCount, 2);
    EXPECT_EQ(+boot.rootEntries, 512);
    EXPECT_EQ(+boot.fatSize16, 30);
    EXPECT_EQ(+boot.totalSectors32, 8388608u);
    EXPECT_EQ(0, std::memcmp(area.data() + 43, "ZRFSFATDISKFAT16   ", 19));
    EXPECT_EQ(area[510], 0x55);
    EXPECT_EQ(area[511], 0xAA);
    for (size_t fat : {size_t(0x800), size_t(0x4400)})
        EXPECT_EQ(0, std::memcmp(area.data() + fat, "\xF8\xFF\xFF\xFF", 4));
    EXPECT_EQ(area[0x8000 + 11], 0x08) << "root entry 0 is the volume label";
    EXPECT_EQ(area[0x8020], 0) << "the other root entries are empty";
}

TEST(CardSectors, VolumeBootSectorOfA4GiBCard)
{
    const ZrfsVolume v = *ComputeVolume(8388608);
    const VolumeBootSector b = BuildVolumeBootSector(v);
    const auto* raw = reinterpret_cast<const uint8_t*>(&b);
    EXPECT_EQ(raw[0], 0xE9);
    EXPECT_EQ(+b.sectorsPerCluster, 64);
    EXPECT_EQ(+b.reservedSectors, 32);
    EXPECT_EQ(+b.fatCount, 1);
    EXPECT_EQ(+b.totalSectors32, 8124732u);
    EXPECT_EQ(+b.fatSize32, 992u);
    EXPECT_EQ(+b.rootCluster, 2u);
    EXPECT_EQ(+b.volumeId, 0x12345678u);
    EXPECT_EQ(0, std::memcmp(raw + 82, "ZRFS  \xB2\x02", 8)) << "type string with the format's marker";
    EXPECT_EQ(DataStartFromBootSector(raw, false), 0x8080000);
}

TEST(CardSectors, DataStartRefusesUnusableBootSectors)
{
    VolumeBootSector b = BuildVolumeBootSector(*ComputeVolume(8388608));
    auto* raw = reinterpret_cast<uint8_t*>(&b);
    b.bytesPerSector = 4096;
    EXPECT_EQ(DataStartFromBootSector(raw, false), -1);
    b.bytesPerSector = 512;
    b.fatSize32 = 0x100000;
    EXPECT_EQ(DataStartFromBootSector(raw, false), -1);
    b.fatSize32 = 0;
    b.reservedSectors = 0;
    EXPECT_EQ(DataStartFromBootSector(raw, false), -1);
    // fatSize32 is still 0 here, so the result can only come from the 16-bit size: (4 + 30) * 512
    // = 17408 bytes past the volume's start.
    b.reservedSectors = 4;
    b.fatSize16 = 30;
    EXPECT_EQ(DataStartFromBootSector(raw, true), 0x8000000 + (4 + 30) * 512) << "FAT16 form takes offset 22";
}

TEST(CardSectors, FatChainsLinkEachSlot)
{
    const ZrfsVolume v = *ComputeVolume(8388608);
    const std::vector<uint32_t> fat = BuildFatPrefix(v);
    // Three entries come before the slots, then 4096 for each slot: 3 + 4096 * 30 = 122883. Slot
    // 30 starts at entry 118787, and its end mark at 122882 is the last entry.
    ASSERT_EQ(fat.size(), 3 + 4096 * v.slots);
    EXPECT_EQ(fat[0], 0x0FFFFFF8u);
    EXPECT_EQ(fat[1], kFatEnd);
    EXPECT_EQ(fat[2], kFatEnd);
    for (uint32_t k : {1u, v.slots}) {
        const uint32_t first = SlotCluster(k);
        EXPECT_EQ(fat[first], first + 1);
        EXPECT_EQ(fat[first + 4094], first + 4095);
        EXPECT_EQ(fat[first + 4095], kFatEnd);
    }
}

TEST(CardSectors, FileTableNamesAndPlacesTheSlots)
{
    const ZrfsVolume v = *ComputeVolume(8388608);
    const auto table = BuildFileTable(v);
    // The 12 bytes are the 8.3 name without its dot and the attribute byte 0x20. Slot k sits in
    // entry k - 1, so entry 29 names slot 30.
    EXPECT_EQ(0, std::memcmp(table[0].name, "PICT0001AVI\x20", 12));
    EXPECT_EQ(0, std::memcmp(table[29].name, "PICT0030", 8));
    EXPECT_EQ(FirstCluster(table[0]), 3u);
    EXPECT_EQ(FirstCluster(table[1]), 3u + 4096);
    EXPECT_EQ(+table[0].size, 0x8000000u);
    EXPECT_EQ(SlotStart(v, 1), v.dataStart + 0x8000);
    EXPECT_EQ(SlotStart(v, 2), v.dataStart + 0x8000 + 0x8000000);
    EXPECT_EQ(table[30].name[0], 0) << "the table ends after the last slot";
    const InfoSector info = BuildInfoSector(v);
    EXPECT_EQ(0, std::memcmp(&info, "ZR", 2));
    // This is the size before rounding to cylinders, 8388608 - 0x40000, not the 8124732 that the
    // boot sector holds.
    EXPECT_EQ(+info.volumeSectors, 8126464u);
}

TEST(CardSectors, ClusterStartRefusesClustersBelowTwo)
{
    // Cluster 2 is the first in the data area and starts at its very beginning. A lower number
    // would point ahead of it, so -1 comes back instead.
    EXPECT_EQ(ClusterStart(0x8080000, 0), -1);
    EXPECT_EQ(ClusterStart(0x8080000, 1), -1);
    EXPECT_EQ(ClusterStart(0x8080000, 2), 0x8080000);
}

}  // namespace

// ---- A recording slot's header sector ------------------------------------------

TEST(SlotHeaderSector, FieldsSitWhereTheCameraWritesThem)
{
    // These offsets are a format on the card: adding or resizing a field in SlotHeader would shift
    // those behind it, and recordings already written would be misread.
    EXPECT_EQ(kHeaderTotalFrames, 48);
    EXPECT_EQ(kHeaderWidth, 64);
    EXPECT_EQ(kHeaderHeight, 68);
    EXPECT_EQ(kHeaderFps, 132);
    EXPECT_EQ(offsetof(SlotHeader, video.strh.length), 140u);
    EXPECT_EQ(kHeaderTime, 310);
    EXPECT_EQ(kHeaderGains, 317);
    EXPECT_EQ(kHeaderGroup, 321);
    EXPECT_EQ(offsetof(SlotHeader, frameMark), 408u);
    EXPECT_EQ(kHeaderMovieSize, 504);
    EXPECT_EQ(kMovieType, 508);
}

TEST(ClassifyBootSector, TypeStringsAtEitherFormsPlace)
{
    uint8_t sector[512] = {};
    EXPECT_EQ(ClassifyBootSector(sector, kVolumeFat32Types), BootForm::kUnknown);
    std::memcpy(sector + 54, "FAT16   ", 8);
    // FAT16 at offset 54 is recognised even with an empty list; the list decides which type
    // strings count at offset 82.
    EXPECT_EQ(ClassifyBootSector(sector, {}), BootForm::kFat16);
    std::memset(sector, 0, sizeof sector);
    std::memcpy(sector + 82, "ZRFS    ", 8);
    EXPECT_EQ(ClassifyBootSector(sector, kVolumeFat32Types), BootForm::kFat32);
    EXPECT_EQ(ClassifyBootSector(sector, {"FAT32"}), BootForm::kUnknown) << "only the types asked for";
}
