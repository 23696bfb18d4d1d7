/*
 * Formats blank cards with CDiskSystem and compares the result with what the zrfs builders give. A
 * test creates a card, writes a program file, runs FormatCard and then looks at the card by
 * another route: raw sectors, the global theQDiskSystem, or mtools and fsck.fat. Further groups
 * cover refusals, progress values, reformatting and injected write failures. FormatCard answers
 * with both a bool and a code, and the two must be read together because code 0 goes with success
 * and with several failures.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "storage/CDiskSystem.h"
#include "storage/QDiskSystem.h"
#include "storage/ZrfsCardLayout.h"
#include "support/BlankCard.h"
#include "support/FaultDevice.h"
#include "support/TestCard.h"

using testsupport::BlankCard;
using testsupport::CardBackend;

namespace {

constexpr uint64_t kGiB = 1ull << 30;
constexpr int64_t kSector = 512;
// The largest card the geometry allows: a 32 GiB recording volume behind 128 MiB.
constexpr uint64_t kLargestCard = (0x4000000ull + 0x40000) * 512;

struct ProgressLog {
    std::vector<int> values;
    // The callback is a plain function, so the log travels through the user pointer, which must
    // point to a live ProgressLog for as long as the format runs.
    static void Record(void* user, int percent) { static_cast<ProgressLog*>(user)->values.push_back(percent); }
};

// Copies the record's object bytes, padding included, so it suits only flat records laid out as on
// the card; a type that keeps its data behind a pointer would give the pointer's bytes.
template <typename T>
std::vector<uint8_t> AsBytes(const T& record)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(p, p + sizeof record);
}

class FormatTest : public testing::Test {
protected:
    // Formats `card` with the built-in FAT16 area and a small program file.
    bool Format(BlankCard& card, int& code, ProgressLog* log = nullptr)
    {
        program = testsupport::WriteProgramFile(card.Dir(), "zrplay", 100000);
        disk.SetProgramPath(program);
        // The template is built for 245,760 sectors, which is 120 MiB, whatever the card's size.
        // The layout check builds its expected area from the real sector count, so the format has
        // to put that count into the boot sector itself.
        const std::vector<uint8_t> templ = zrfs::BuildFat16Area(245760);
        return disk.FormatCard(card.Drive(), templ.data(), int64_t(templ.size()), log ? ProgressLog::Record : nullptr,
                               log, code);
    }
    // theQDiskSystem is shared by the tests of this program; closing it here also covers a test
    // that stopped at a failed ASSERT.
    void TearDown() override { theQDiskSystem.CloseAll(); }

    CDiskSystem disk;
    std::string program;
};

// Every region the layout fixes, compared with the records it is built from.
void ExpectCamerasLayout(BlankCard& card)
{
    const zrfs::ZrfsVolume v = *zrfs::ComputeVolume(card.Sectors());
    const std::vector<uint8_t> fat16 = zrfs::BuildFat16Area(static_cast<uint32_t>(card.Sectors()));
    EXPECT_EQ(card.Bytes(0, 512), std::vector<uint8_t>(fat16.begin(), fat16.begin() + 512));
    // Only 32 bytes are compared, the length of one FAT directory entry, because the program copy
    // adds content of its own to the area.
    EXPECT_EQ(card.Bytes(64 * kSector, 32),
              std::vector<uint8_t>(fat16.begin() + 64 * 512, fat16.begin() + 64 * 512 + 32));

    const int64_t vol = zrfs::kVolumeStart;
    EXPECT_EQ(card.Bytes(vol, 512), AsBytes(zrfs::BuildVolumeBootSector(v)));
    // The backup copy was written before the marker went on.
    zrfs::VolumeBootSector backup = zrfs::BuildVolumeBootSector(v);
    // The marker is the last two bytes of fsType, bytes 88 and 89 of a FAT32 boot sector. Blanking
    // them gives the sector as it stood when the backup was made; the fault tests look for the
    // same two bytes.
    backup.fsType[6] = backup.fsType[7] = ' ';
    EXPECT_EQ(card.Bytes(vol + 6 * kSector, 512), AsBytes(backup));
    for (int s : {1, 7})
        EXPECT_EQ(card.Bytes(vol + s * kSector, 512), AsBytes(zrfs::BuildFsInfoSector())) << "sector " << s;
    for (int s : {2, 3, 4, 5})
        EXPECT_EQ(card.Bytes(vol + s * kSector, 512), std::vector<uint8_t>(512, 0)) << "sector " << s;

    const std::vector<uint32_t> prefix = zrfs::BuildFatPrefix(v);
    const auto fatBytes = card.Bytes(vol + int64_t(v.reserved) * kSector, prefix.size() * 4 + 512);
    EXPECT_EQ(std::memcmp(fatBytes.data(), prefix.data(), prefix.size() * 4), 0);
    EXPECT_EQ(std::vector<uint8_t>(fatBytes.begin() + prefix.size() * 4, fatBytes.end()), std::vector<uint8_t>(512, 0));

    const auto table = zrfs::BuildFileTable(v);
    EXPECT_EQ(card.Bytes(v.dataStart, zrfs::kFileTableSize), AsBytes(table));
    EXPECT_EQ(card.Bytes(v.dataStart + zrfs::kLockMapOffset, 512), std::vector<uint8_t>(512, 0));
    EXPECT_EQ(card.Bytes(v.dataStart + zrfs::kInfoSectorOffset, 512), AsBytes(zrfs::BuildInfoSector(v)));
    // A fresh settings sector is zero except for 'U' and the zone byte, which also means that no
    // password is set. A negative offset is stored as two's complement: -5 becomes 0xFB.
    std::vector<uint8_t> settings(512, 0);
    settings[40] = 'U';
    settings[41] = static_cast<uint8_t>(CDiskSystem::UtcOffsetHours());
    EXPECT_EQ(card.Bytes(v.dataStart + zrfs::kSettingsSectorOffset, 512), settings);
    EXPECT_EQ(card.Bytes(zrfs::kFirmwareSlot1, 512), std::vector<uint8_t>(512, 0xFF));
    EXPECT_EQ(card.Bytes(zrfs::kFirmwareSlot2, 512), std::vector<uint8_t>(512, 0xFF));
}

// ---- Full formats of several card sizes, on image files and loop devices --------

struct SizeCase {
    const char* name;
    uint64_t bytes;
};

class FormatSizes : public FormatTest, public testing::WithParamInterface<std::tuple<SizeCase, CardBackend>> {};

TEST_P(FormatSizes, GivesACardTheCardFileSystemOpens)
{
    const auto& [size, backend] = GetParam();
    BlankCard card(size.bytes, backend);
    if (!card.Ready())
        GTEST_SKIP() << card.Why();
    // Starting from 99 shows that FormatCard sets the code itself; a 0 left over from the test
    // would look like success.
    int code = 99;
    ASSERT_TRUE(Format(card, code));
    EXPECT_EQ(code, 0);
    ExpectCamerasLayout(card);

    const zrfs::ZrfsVolume v = *zrfs::ComputeVolume(card.Sectors());
    ASSERT_EQ(theQDiskSystem.Init(card.Letter()), QDiskSystem::kOpened);
    const auto& files = theQDiskSystem.GetFileList();
    ASSERT_EQ(files.size(), v.slots);
    EXPECT_EQ(std::string(files.front().name, 8), "PICT0001");
    EXPECT_EQ(files.back().size, 0x8000000u);
    // Closed here while the card still exists, since the local card is destroyed before TearDown
    // runs.
    theQDiskSystem.CloseAll();
}

// Three sizes times two backends give six tests. The smallest is one sector above the 2 GiB that
// the refusal tests expect to fail, and the largest is one sector below their oversized card.
INSTANTIATE_TEST_SUITE_P(Cards, FormatSizes,
                         testing::Combine(testing::Values(SizeCase{"Just2GiB", 2 * kGiB + 512},
                                                          SizeCase{"FourGiB", 4 * kGiB},
                                                          SizeCase{"Largest", kLargestCard}),
                                          testing::Values(CardBackend::kImageFile, CardBackend::kLoopDevice)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    testsupport::BackendName(std::get<1>(info.param));
                         });

// ---- The program copy, read by FAT tools of other hands ---------------------------

// The card's FAT16 boot sector counts the whole card, more clusters than its FAT
// can hold, so standard readers take it for FAT32. They are shown the area before
// the firmware slots as a volume of its own, every other byte as the card has it.
std::string Fat16View(BlankCard& card)
{
    const std::string view = card.Dir() + "/fat16.img";
    std::string out;
    // The work is done on a copy, so the card's image keeps its own sector count. The checks are
    // EXPECT because ASSERT returns without a value and cannot be used in a function that returns
    // a string.
    EXPECT_TRUE(testsupport::Succeeds("cp --sparse=always '" + card.ImagePath() + "' '" + view + "' && truncate -s " +
                                          std::to_string(zrfs::kFirmwareSlot1) + " '" + view + "'",
                                      out))
        << out;
    // The area is 245,760 sectors, too many for the 16-bit count in a FAT boot sector, so the
    // 32-bit field at byte 32 carries it. After 96 leading sectors that leaves 7,677 clusters of
    // 32 sectors, within FAT16's range; a 4 GiB card's 8,388,608 sectors would give over 262,000.
    const uint32_t sectors = zrfs::kFirmwareSlot1 / 512;
    std::FILE* f = std::fopen(view.c_str(), "r+b");
    EXPECT_TRUE(f && std::fseek(f, 32, SEEK_SET) == 0 && std::fwrite(&sectors, 4, 1, f) == 1);
    if (f)
        std::fclose(f);
    return view;
}

TEST_F(FormatTest, ProgramCopyReadsBackThroughMtoolsAndPassesFsck)
{
    BlankCard card(4 * kGiB);
    ASSERT_TRUE(card.Ready()) << card.Why();
    int code = 0;
    ASSERT_TRUE(Format(card, code));
    const std::string view = Fat16View(card);
    std::string listing, out;
    EXPECT_TRUE(testsupport::Succeeds("mdir -i '" + view + "' ::", listing)) << listing;
    EXPECT_NE(listing.find("ZRFSFATDISK"), std::string::npos) << listing;
    EXPECT_NE(listing.find("zrplay"), std::string::npos) << listing;
    const std::string copy = card.Dir() + "/copy";
    EXPECT_TRUE(testsupport::Succeeds("mcopy -i '" + view + "' ::zrplay '" + copy + "'", out)) << out;
    EXPECT_EQ(testsupport::ReadWholeFile(copy), testsupport::ReadWholeFile(program));
    EXPECT_TRUE(testsupport::Succeeds("fsck.fat -n '" + view + "'", out)) << out;
}

// ---- Refusals: nothing is written --------------------------------------------------

struct RefusalCase {
    const char* name;
    uint64_t bytes;
    int code;
    size_t templateSize;
    size_t programSize;  // 0: no program file
};

class FormatRefusals : public FormatTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(FormatRefusals, LeaveTheCardUntouched)
{
    const RefusalCase& c = GetParam();
    BlankCard card(c.bytes);
    ASSERT_TRUE(card.Ready()) << card.Why();
    program =
        c.programSize ? testsupport::WriteSparseFile(card.Dir(), "zrplay", c.programSize) : card.Dir() + "/missing";
    disk.SetProgramPath(program);
    std::vector<uint8_t> templ = zrfs::BuildFat16Area(245760);
    templ.resize(c.templateSize);
    int code = 99;
    EXPECT_FALSE(disk.FormatCard(card.Drive(), templ.data(), int64_t(templ.size()), nullptr, nullptr, code));
    EXPECT_EQ(code, c.code);
    // The image starts as a sparse file with no blocks, so even a write of zeros would raise this
    // count.
    EXPECT_EQ(card.AllocatedBlocks(), 0) << "the image was written to";
}

// Only the card of exactly 2 GiB has a code of its own, -8; the others answer 0 and are told from
// success by the false result. For the program limit, 49,152 bytes precede the data and 7,677 x
// 16,384 is 125,779,968, together exactly 120 MiB, so one byte more would need a cluster inside
// the first firmware slot.
INSTANTIATE_TEST_SUITE_P(Cards, FormatRefusals,
                         testing::Values(RefusalCase{"Exactly2GiB", 2 * kGiB, -8, 49152, 1000},
                                         RefusalCase{"OneSectorTooLarge", kLargestCard + 512, 0, 49152, 1000},
                                         RefusalCase{"ShortTemplate", 4 * kGiB, 0, 49151, 1000},
                                         RefusalCase{"NoProgram", 4 * kGiB, 0, 49152, 0},
                                         // The FAT16 area holds 7,677 clusters of 16 KiB before the firmware slots.
                                         RefusalCase{"ProgramTooLarge", 4 * kGiB, 0, 49152, 7677 * 16384 + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormatTest, UnknownDriveAnswersMinusOne)
{
    int code = 99;
    const std::vector<uint8_t> templ = zrfs::BuildFat16Area(245760);
    EXPECT_FALSE(disk.FormatCard("Q:\\", templ.data(), int64_t(templ.size()), nullptr, nullptr, code));
    EXPECT_EQ(code, -1);
}

TEST_F(FormatTest, ProgramFillingTheWholeAreaFits)
{
    BlankCard card(4 * kGiB);
    ASSERT_TRUE(card.Ready()) << card.Why();
    program = testsupport::WriteSparseFile(card.Dir(), "big.bin", 7677 * 16384);
    disk.SetProgramPath(program);
    const std::vector<uint8_t> templ = zrfs::BuildFat16Area(245760);
    int code = 99;
    ASSERT_TRUE(disk.FormatCard(card.Drive(), templ.data(), int64_t(templ.size()), nullptr, nullptr, code));
    std::string out;
    const std::string copy = card.Dir() + "/copy";
    EXPECT_TRUE(testsupport::Succeeds("mcopy -i '" + Fat16View(card) + "' ::big.bin '" + copy + "'", out)) << out;
    EXPECT_TRUE(testsupport::Succeeds("cmp '" + copy + "' '" + program + "'", out)) << out;
    // The program stops short of the first firmware slot.
    EXPECT_EQ(card.Bytes(zrfs::kFirmwareSlot1, 512), std::vector<uint8_t>(512, 0xFF));
}

// ---- Progress -------------------------------------------------------------------------

TEST_F(FormatTest, ProgressRunsFromFiveThroughEachSlotToOneHundred)
{
    BlankCard card(4 * kGiB);
    ASSERT_TRUE(card.Ready()) << card.Why();
    ProgressLog log;
    int code = 0;
    ASSERT_TRUE(Format(card, code, &log));
    std::vector<int> expected{5};
    // A 4 GiB card yields 30 steps of 93 / 30 = 3.1: k = 0 gives 5, k = 1 gives 8.1 cut to 8, and
    // k = 29 gives 94.9 cut to 94. The 1e-9 keeps a sum that should be whole, such as 36 at k =
    // 10, from being cut to 35.
    for (int k = 0; k < 30; ++k)
        expected.push_back(static_cast<int>(5 + 93.0 / 30 * k + 1e-9));
    expected.push_back(100);
    EXPECT_EQ(log.values, expected);
    // The literal values check the formula above independently. The first 5 is the opening report
    // and the second belongs to the first slot.
    EXPECT_EQ(std::vector<int>(log.values.begin(), log.values.begin() + 5), (std::vector<int>{5, 5, 8, 11, 14}));
}

// ---- A format over a card that already holds recordings -------------------------------

TEST_F(FormatTest, ReformatClearsRecordingsAndLocks)
{
    zrcam::CardImageOptions options;
    options.lockFlags = {{0, 0x02}, {3, 0x08}};
    options.times = {{0, ZrTime{26, 12, 21, 10, 0, 0}}};
    testsupport::TestCard old(options);
    ASSERT_TRUE(old.Ready()) << old.Why();
    const zrfs::ZrfsVolume& v = old.Volume();
    old.Patch(zrfs::SlotStart(v, 1), "RIFF", 4);
    program = testsupport::WriteProgramFile("/tmp", "zrplay-reformat", 5000);
    disk.SetProgramPath(program);
    const std::vector<uint8_t> templ = zrfs::BuildFat16Area(245760);
    int code = 99;
    const char drive[] = {old.Letter(), ':', '\\', 0};
    ASSERT_TRUE(disk.FormatCard(drive, templ.data(), int64_t(templ.size()), nullptr, nullptr, code));
    std::remove(program.c_str());
    EXPECT_EQ(old.Bytes(zrfs::SlotStart(v, 1), 512), std::vector<uint8_t>(512, 0));
    EXPECT_EQ(old.Bytes(v.dataStart + zrfs::kLockMapOffset, 512), std::vector<uint8_t>(512, 0));
    EXPECT_EQ(old.Bytes(v.dataStart, zrfs::kFileTableSize), AsBytes(zrfs::BuildFileTable(v)));
    ASSERT_EQ(theQDiskSystem.Init(old.Letter()), QDiskSystem::kOpened);
    EXPECT_EQ(theQDiskSystem.GetFileList().size(), v.slots);
}

// ---- Write failures: the card is not left looking formatted ----------------------------

struct FaultCase {
    const char* name;
    int64_t (*position)(const zrfs::ZrfsVolume& v);
};

class FormatFaults : public FormatTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(FormatFaults, FailTheFormatAndLeaveNoMarker)
{
    BlankCard card(4 * kGiB);
    ASSERT_TRUE(card.Ready()) << card.Why();
    const zrfs::ZrfsVolume v = *zrfs::ComputeVolume(card.Sectors());
    auto plan = std::make_shared<testsupport::FaultPlan>();
    {
        // The fault devices are active only inside this block. The checks after it must read the
        // card without faults, or a failed read could pass for a missing marker.
        testsupport::ScopedFaultDevices faults(plan);
        plan->failAtPosition = GetParam().position(v);
        int code = 99;
        EXPECT_FALSE(Format(card, code));
        EXPECT_EQ(code, 0);
    }
    EXPECT_NE(theQDiskSystem.Init(card.Letter()), QDiskSystem::kOpened);
    EXPECT_NE(card.Bytes(zrfs::kVolumeStart + 88, 2), (std::vector<uint8_t>{0xB2, 0x02}));
}

// The positions are spread over the regions a format writes. ProgramData lies 32,768 bytes into
// the program's data, so it is reached only because the 100,000-byte file from Format extends that
// far; a smaller program would let that format succeed.
INSTANTIATE_TEST_SUITE_P(
    Cards, FormatFaults,
    testing::Values(FaultCase{"Fat16Area", [](const zrfs::ZrfsVolume&) { return int64_t(4096); }},
                    FaultCase{"ReservedSectors", [](const zrfs::ZrfsVolume&) { return zrfs::kVolumeStart + 3 * 512; }},
                    // Past the chains, this part of the FAT is only ever written.
                    FaultCase{
                        "FatTail",
                        [](const zrfs::ZrfsVolume& v) { return zrfs::kVolumeStart + int64_t(v.reserved + 970) * 512; }},
                    FaultCase{"RootCluster", [](const zrfs::ZrfsVolume& v) { return v.dataStart + 0x4000; }},
                    FaultCase{"SlotSeven", [](const zrfs::ZrfsVolume& v) { return zrfs::SlotStart(v, 7); }},
                    FaultCase{"FirmwareSlot2", [](const zrfs::ZrfsVolume&) { return zrfs::kFirmwareSlot2; }},
                    FaultCase{"ProgramData", [](const zrfs::ZrfsVolume&) { return int64_t(0xC000 + 2 * 16384); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
