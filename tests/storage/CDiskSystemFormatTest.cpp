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

using testsupport::BlankCard;
using testsupport::CardBackend;

namespace {

constexpr uint64_t kGiB = 1ull << 30;
constexpr int64_t kSector = 512;
// The largest card the geometry allows: a 32 GiB recording volume behind 128 MiB.
constexpr uint64_t kLargestCard = (0x4000000ull + 0x40000) * 512;

struct ProgressLog {
    std::vector<int> values;
    static void Record(void* user, int percent) { static_cast<ProgressLog*>(user)->values.push_back(percent); }
};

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
        const std::vector<uint8_t> templ = zrfs::BuildFat16Area(245760);
        return disk.FormatCard(card.Drive(), templ.data(), int64_t(templ.size()), log ? ProgressLog::Record : nullptr,
                               log, code);
    }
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
    EXPECT_EQ(card.Bytes(64 * kSector, 32), std::vector<uint8_t>(fat16.begin() + 64 * 512, fat16.begin() + 64 * 512 + 32));

    const int64_t vol = zrfs::kVolumeStart;
    EXPECT_EQ(card.Bytes(vol, 512), AsBytes(zrfs::BuildVolumeBootSector(v)));
    // The backup copy was written before the marker went on.
    zrfs::VolumeBootSector backup = zrfs::BuildVolumeBootSector(v);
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
    theQDiskSystem.CloseAll();
}

INSTANTIATE_TEST_SUITE_P(Cards, FormatSizes,
                         testing::Combine(testing::Values(SizeCase {"Just2GiB", 2 * kGiB + 512},
                                                          SizeCase {"FourGiB", 4 * kGiB},
                                                          SizeCase {"Largest", kLargestCard}),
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
    int status = 0;
    testsupport::RunCommand("cp --sparse=always '" + card.ImagePath() + "' '" + view + "' && truncate -s " +
                                std::to_string(zrfs::kFirmwareSlot1) + " '" + view + "'",
                            status);
    EXPECT_EQ(status, 0);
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
    int status = 0;
    const std::string listing = testsupport::RunCommand("mdir -i '" + view + "' :: 2>&1", status);
    EXPECT_EQ(status, 0) << listing;
    EXPECT_NE(listing.find("ZRFSFATDISK"), std::string::npos) << listing;
    EXPECT_NE(listing.find("zrplay"), std::string::npos) << listing;
    const std::string copy = card.Dir() + "/copy";
    const std::string out = testsupport::RunCommand("mcopy -i '" + view + "' ::zrplay '" + copy + "' 2>&1", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(testsupport::ReadWholeFile(copy), testsupport::ReadWholeFile(program));
    const std::string fsck = testsupport::RunCommand("fsck.fat -n '" + view + "' 2>&1", status);
    EXPECT_EQ(status, 0) << fsck;
}

}  // namespace
