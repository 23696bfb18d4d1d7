// The writing maintenance operations answer success only once the card holds
// their writes, and a card that refuses them is a failed write.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/CDiskSystem.h"
#include "storage/ZrfsCardLayout.h"
#include "support/BlankCard.h"

#include "CDiskSystemTestDevice.h"

using testsupport::BlankCard;

namespace {

constexpr uint64_t kGiB = 1ull << 30;

struct Writer {
    const char* name;
    int (*run)(CDiskSystem& disk, const char* drive);
    int done;    // the answer when the writes reached the card
    int failed;  // the answer when the card refused them
};

int Format(CDiskSystem& disk, const char* drive)
{
    const std::vector<uint8_t> templ = zrfs::BuildFat16Area(245760);
    int code = 0;
    return disk.FormatCard(drive, templ.data(), int64_t(templ.size()), nullptr, nullptr, code) ? 0 : -1;
}

int Firmware(CDiskSystem& disk, const char* drive)
{
    const std::vector<uint8_t> image(4096, 0);  // its word at 4092 matches a body sum of 0
    return disk.UploadFirmware(drive, image.data(), int64_t(image.size()), 0, 0, 0);
}

class FlushedWrites : public testing::TestWithParam<Writer> {
protected:
    void SetUp() override
    {
        card = std::make_unique<BlankCard>(4 * kGiB);
        ASSERT_TRUE(card->Ready()) << card->Why();
        disk.SetProgramPath(testsupport::WriteProgramFile(card->Dir(), "zrplay", 3000));
        ASSERT_EQ(Format(disk, card->Drive()), 0);
    }

    std::unique_ptr<BlankCard> card;
    CDiskSystem disk;
};

TEST_P(FlushedWrites, ReachTheCardBeforeSuccessIsAnswered)
{
    disktest::ObservedDevices devices;
    EXPECT_EQ(GetParam().run(disk, card->Drive()), GetParam().done);
    EXPECT_GT(devices.Writes(), 0);
    EXPECT_TRUE(devices.WritesSynced()) << "success answered with writes still in the caches";
}

TEST_P(FlushedWrites, RefusedByTheCardAnswerTheWriteFailure)
{
    disktest::ObservedDevices devices;
    devices.FailSyncs(true);
    EXPECT_EQ(GetParam().run(disk, card->Drive()), GetParam().failed);
    EXPECT_GT(devices.Syncs(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FlushedWrites,
    testing::Values(Writer{"Format", Format, 0, -1},
                    // The format left the PC's own zone, which is never 5 under the tests' pinned zone.
                    Writer{"TimeZone", [](CDiskSystem& d, const char* drive) { return d.SetTimeZone(drive, 5); }, 5,
                           CDiskSystem::kZoneFailed},
                    Writer{"SetPassword",
                           [](CDiskSystem& d, const char* drive) { return d.SetPassword(drive, u"", u"pw"); }, 0, -1},
                    Writer{"ClearPassword",
                           [](CDiskSystem& d, const char* drive) { return d.SetPassword(drive, u"", u""); }, 0, -1},
                    Writer{"Firmware", Firmware, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
