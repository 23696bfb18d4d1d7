/*
 * Exercises what CDiskSystem does to a card besides formatting it: setting the time zone, checking
 * and changing the password, uploading firmware and testing the speed. The main fixture formats a
 * 4 GiB card for each test and finds its settings sector, where bytes 0 to 31 hold the password
 * digest, byte 40 the letter U and byte 41 the zone. Tests call an operation, then read that
 * sector or the firmware slots back raw. Later groups use cards that are too small, blank or
 * altered, and check the codes they get and where writes may go.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/RawDevice.h"
#include "storage/CDiskSystem.h"
#include "storage/Cmd5Capi.h"
#include "storage/ZrfsCardLayout.h"
#include "support/BlankCard.h"
#include "support/FaultDevice.h"

#include "CDiskSystemTestDevice.h"

using testsupport::BlankCard;
using testsupport::CardBackend;

namespace {

constexpr uint64_t kGiB = 1ull << 30;
constexpr int kZoneFailed = CDiskSystem::kZoneFailed;
constexpr int kZoneNotFormatted = CDiskSystem::kZoneNotFormatted;

// A 4 GiB card given the camera's layout by a full format.
class FormattedCard : public testing::TestWithParam<CardBackend> {
protected:
    void SetUp() override
    {
        card = std::make_unique<BlankCard>(4 * kGiB, GetParam());
        if (!card->Ready())
            GTEST_SKIP() << card->Why();
        disk.SetProgramPath(testsupport::WriteProgramFile(card->Dir(), "zrplay", 3000));
        const std::vector<uint8_t> templ = zrfs::BuildFat16Area(245760);
        int code = 0;
        ASSERT_TRUE(disk.FormatCard(card->Drive(), templ.data(), int64_t(templ.size()), nullptr, nullptr, code));
        volume = *zrfs::ComputeVolume(card->Sectors());
        settingsAt = volume.dataStart + zrfs::kSettingsSectorOffset;
    }
    std::vector<uint8_t> Settings() const { return card->Bytes(settingsAt, 512); }
    std::string StoredDigest() const
    {
        // Built from a fixed 32 bytes, zeros included: a card without a password gives 32 zero
        // characters, not an empty string.
        const std::vector<uint8_t> s = Settings();
        return std::string(s.begin(), s.begin() + 32);
    }
    const char* Drive() const { return card->Drive(); }

    std::unique_ptr<BlankCard> card;
    CDiskSystem disk;
    zrfs::ZrfsVolume volume{};
    int64_t settingsAt = 0;
};

std::string Digest(const std::u16string& text) { return Cmd5Capi().Digest(text); }

// ---- Time zone -----------------------------------------------------------------------

TEST_P(FormattedCard, TimeZoneIsWrittenAsASignedByteAndAnswered)
{
    // -12 and 14 are the ends of the accepted range. -1 is a zone like the others, stored as 0xFF
    // and answered as -1, which is why a failure cannot be reported as -1 here.
    for (int hours : {3, -5, 12, -12, 14, 0, -1}) {
        EXPECT_EQ(disk.SetTimeZone(Drive(), hours), hours);
        const std::vector<uint8_t> s = Settings();
        EXPECT_EQ(s[40], 'U');
        EXPECT_EQ(static_cast<int8_t>(s[41]), hours);
    }
}

// The zone answered is always the zone written: a failure lies outside the zones.
TEST_P(FormattedCard, NoZoneOutsideTheRangeIsWrittenOrAnswered)
{
    ASSERT_EQ(disk.SetTimeZone(Drive(), 2), 2);
    const std::vector<uint8_t> before = Settings();
    disktest::ObservedDevices writes;
    for (int hours : {-13, 15, kZoneFailed, kZoneNotFormatted, 200})
        EXPECT_EQ(disk.SetTimeZone(Drive(), hours), kZoneFailed) << hours;
    EXPECT_EQ(writes.Writes(), 0);
    EXPECT_EQ(Settings(), before);
    EXPECT_LT(kZoneFailed, CDiskSystem::kMinZone);
    EXPECT_LT(kZoneNotFormatted, CDiskSystem::kMinZone);
}

TEST_P(FormattedCard, TimeZoneAlreadyOnTheCardIsNotWrittenAgain)
{
    ASSERT_EQ(disk.SetTimeZone(Drive(), 7), 7);
    // Only the write count can tell a skipped write from a repeated one, since both leave the same
    // bytes. Changing the zone from 7 to 6 then costs exactly one write.
    disktest::ObservedDevices writes;
    EXPECT_EQ(disk.SetTimeZone(Drive(), 7), 7);
    EXPECT_EQ(writes.Writes(), 0);
    EXPECT_EQ(disk.SetTimeZone(Drive(), 6), 6);
    EXPECT_EQ(writes.Writes(), 1);
}

TEST_P(FormattedCard, UnreadableCardIsAFailureNotAForeignCard)
{
    auto plan = std::make_shared<testsupport::FaultPlan>();
    testsupport::ScopedFaultDevices faults(plan);
    // The positions are the card's boot sector, the volume's boot sector and the settings sector.
    // A failed read at each has to give the general failure code, since kZoneNotFormatted or -7
    // would report a formatted card as a foreign one.
    for (int64_t at : {int64_t(0), zrfs::kVolumeStart, settingsAt}) {
        plan->failAtPosition = at;
        EXPECT_EQ(disk.SetTimeZone(Drive(), 2), kZoneFailed) << at;
        EXPECT_EQ(disk.CheckPassword(Drive(), u"x"), -1) << at;
        EXPECT_EQ(disk.SetPassword(Drive(), u"", u"x"), -1) << at;
    }
}

TEST_P(FormattedCard, TimeZoneKeepsTheCamerasOwnSettings)
{
    // Bytes 32 to 48 get distinct values, 0xC0 to 0xD0, around the two that the zone may change.
    // Afterwards only byte 40 may have become 'U' and byte 41 0xFD, which is -3 as a signed byte;
    // a sector rebuilt from scratch would fail the comparison.
    std::vector<uint8_t> s = Settings();
    for (int i = 32; i < 49; ++i)
        s[i] = static_cast<uint8_t>(0xA0 + i);
    card->Patch(settingsAt, s.data(), s.size());
    ASSERT_EQ(disk.SetTimeZone(Drive(), -3), -3);
    s[40] = 'U';
    s[41] = 0xFD;
    EXPECT_EQ(Settings(), s);
}

// ---- Password ------------------------------------------------------------------------

struct PasswordStep {
    const char* what;
    enum { kCheck, kSet } op;
    std::u16string first;   // the password checked, or the old one
    std::u16string second;  // the new one
    int result;
    std::u16string stored;  // what the card holds afterwards; "-" for no password
};

TEST_P(FormattedCard, PasswordStepsFollowTheirRules)
{
    // The steps run in order on one card, each starting from the password the step before left, so
    // moving a row changes the results expected after it. Each row also names the stored password,
    // because a refused change must leave it alone. The codes differ by cause: -4 for a wrong
    // password in a check, -2 for a missing old one, -3 for a wrong old one. Clearing stores 32
    // zero bytes, not the digest of the empty text.
    const std::vector<PasswordStep> steps = {
        {"no password: any text passes", PasswordStep::kCheck, u"whatever", u"", 0, u"-"},
        {"no password: a non-empty old text is wrong", PasswordStep::kSet, u"abc", u"x", -3, u"-"},
        {"no password: set one", PasswordStep::kSet, u"", u"abc", 0, u"abc"},
        {"right password", PasswordStep::kCheck, u"abc", u"", 0, u"abc"},
        {"wrong password", PasswordStep::kCheck, u"abd", u"", -4, u"abc"},
        {"empty text on a card with a password", PasswordStep::kCheck, u"", u"", -4, u"abc"},
        {"change without the old one", PasswordStep::kSet, u"", u"x", -2, u"abc"},
        {"change with a wrong old one", PasswordStep::kSet, u"ABC", u"x", -3, u"abc"},
        {"change to a non-ASCII one", PasswordStep::kSet, u"abc", u"pässwörd ключ 密码", 0, u"pässwörd ключ 密码"},
        {"non-ASCII check", PasswordStep::kCheck, u"pässwörd ключ 密码", u"", 0, u"pässwörd ключ 密码"},
        {"non-ASCII differs from its ASCII look-alike", PasswordStep::kCheck, u"passwort", u"", -4,
         u"pässwörd ключ 密码"},
        {"clear it", PasswordStep::kSet, u"pässwörd ключ 密码", u"", 0, u"-"},
        {"cleared: any text passes", PasswordStep::kCheck, u"abc", u"", 0, u"-"},
        {"cleared: set the empty password's digest", PasswordStep::kSet, u"", u"", 0, u"-"},
    };
    for (const PasswordStep& step : steps) {
        const int result = step.op == PasswordStep::kCheck ? disk.CheckPassword(Drive(), step.first)
                                                           : disk.SetPassword(Drive(), step.first, step.second);
        EXPECT_EQ(result, step.result) << step.what;
        EXPECT_EQ(StoredDigest(), step.stored == u"-" ? std::string(32, '\0') : Digest(step.stored)) << step.what;
    }
}

TEST_P(FormattedCard, DigestOfTheEmptyTextCountsAsNoPassword)
{
    const std::string empty = Digest(u"");
    // The empty text's digest is put on the card directly, since SetPassword stores zeros for an
    // empty new password. An empty old text must then pass with 0 instead of -2, as on a card
    // without a password.
    card->Patch(settingsAt, empty.data(), empty.size());
    EXPECT_EQ(disk.SetPassword(Drive(), u"", u"new"), 0);
    EXPECT_EQ(StoredDigest(), Digest(u"new"));
}

TEST_P(FormattedCard, RefusedDriveOpenIsToldApart)
{
    // Writing refused: the check only reads and still answers.
    platform::SetDeviceOpener([](const std::string& path, platform::Access access, int& err) {
        if (access == platform::Access::kReadWrite) {
            err = EACCES;
            return std::unique_ptr<platform::BlockDevice>();
        }
        return platform::OpenFileBlockDevice(path, access, err);
    });
    // The card has no password, so 0 is the right answer, and it shows that the check gets by with
    // read access. Both setters need to write and give their general failure.
    EXPECT_EQ(disk.CheckPassword(Drive(), u"x"), 0);
    EXPECT_EQ(disk.SetPassword(Drive(), u"", u"x"), -1);
    EXPECT_EQ(disk.SetTimeZone(Drive(), 2), kZoneFailed);
    // Every open after the drive's lookup refused: the check says it lacks the rights.
    int opens = 0;
    // The first open has to succeed because finding the drive uses one; from the second on they
    // are refused. The -13 below is the negated EACCES, 13 on Linux.
    platform::SetDeviceOpener([&opens](const std::string& path, platform::Access access, int& err) {
        if (++opens > 1) {
            err = EACCES;
            return std::unique_ptr<platform::BlockDevice>();
        }
        return platform::OpenFileBlockDevice(path, access, err);
    });
    EXPECT_EQ(disk.CheckPassword(Drive(), u"x"), -13);
    // The opener is global and the lambda refers to the local counter, so it must be taken out
    // before this test returns.
    platform::SetDeviceOpener(nullptr);
}

// ---- Firmware ------------------------------------------------------------------------

enum class Kind { kBodySum, kBoot, kBad };

struct FirmwareCase {
    const char* name;
    Kind kind;
    int64_t size;
    bool wordAtSelector;  // a non-zero word at 688,632
    // 0 lets the image's own content decide the slot.
    int slotMiB;
    int result;
    int64_t slot;  // where the image lands; 0: nowhere
};

std::vector<uint8_t> FirmwareImage(const FirmwareCase& c, uint32_t bodySum)
{
    std::vector<uint8_t> image(size_t(c.size), 0);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7 + 1);
    // 688,636 is the end of the four-byte word at 688,632. The short image of 688,128 bytes
    // therefore gets no such word even though its case asks for one, and must land in slot 2.
    if (image.size() >= 688636) {
        const uint32_t word = c.wordAtSelector ? 0x12345678 : 0;
        std::memcpy(&image[688632], &word, 4);
    }
    if (c.kind == Kind::kBoot)
        std::memcpy(image.data(), "ZRBOOT", 6);
    // The sum sits in the last four bytes of the first 4,096. Only kBodySum gets the right one, so
    // a boot image can pass only by its ZRBOOT start.
    if (image.size() >= 4096) {
        const uint32_t stored = c.kind == Kind::kBodySum ? bodySum : bodySum + 1;
        std::memcpy(&image[4092], &stored, 4);
    }
    return image;
}

class FirmwareUpload : public FormattedCard {};

TEST_P(FirmwareUpload, LandsInItsSlotOrIsRefusedUntouched)
{
    // The two sums differ so that a mix-up shows: fileSum is what the slot header must hold,
    // bodySum what the image's word at 4092 has to match.
    const uint32_t fileSum = 0xCAFEF00D, bodySum = 0x00BEEF00;
    // An image takes 512 header bytes plus size / 102,400 + 1 blocks. Slot 1 spans 120 to 125 MiB,
    // 5,242,880 bytes: an image of 5,221,888 bytes needs 51 blocks, 5,222,912 bytes with the
    // header, and fits, while 5,222,400 needs 52 and does not. Slot 2 has 3 MiB before the volume,
    // room for 30 blocks but not for 31.
    const std::vector<FirmwareCase> cases = {
        {"body sum, selector word: slot 1", Kind::kBodySum, 1048576, true, 0, 0, zrfs::kFirmwareSlot1},
        {"body sum, no selector word: slot 2", Kind::kBodySum, 2048000, false, 0, 0, zrfs::kFirmwareSlot2},
        {"boot image with any sum", Kind::kBoot, 8192, false, 0, 0, zrfs::kFirmwareSlot2},
        {"short image without selector word", Kind::kBodySum, 688640 - 512, true, 0, 0, zrfs::kFirmwareSlot2},
        {"wrong sum", Kind::kBad, 1048576, true, 0, -5, 0},
        {"explicit 120 MiB", Kind::kBodySum, 4096, false, 120, 0, zrfs::kFirmwareSlot1},
        {"explicit 125 MiB", Kind::kBodySum, 1048576, true, 125, 0, zrfs::kFirmwareSlot2},
        {"largest for slot 2", Kind::kBodySum, 3071488, true, 125, 0, zrfs::kFirmwareSlot2},
        {"one block too many for slot 2", Kind::kBodySum, 3072000, true, 125, -5, 0},
        {"largest for slot 1", Kind::kBodySum, 5221888, true, 0, 0, zrfs::kFirmwareSlot1},
        {"one block too many for slot 1", Kind::kBodySum, 5222400, true, 0, -5, 0},
        {"slot over the program area", Kind::kBodySum, 4096, false, 100, -5, 0},
        {"slot over the recordings", Kind::kBodySum, 4096, false, 128, -5, 0},
        {"size not whole sectors", Kind::kBoot, 1000, false, 0, -5, 0},
    };
    for (const FirmwareCase& c : cases) {
        // Both slots as a full format leaves them, and a zone that the upload replaces.
        const std::vector<uint8_t> ff(512, 0xFF);
        card->Patch(zrfs::kFirmwareSlot1, ff.data(), ff.size());
        card->Patch(zrfs::kFirmwareSlot2, ff.data(), ff.size());
        ASSERT_EQ(disk.SetTimeZone(Drive(), 9), 9);

        const std::vector<uint8_t> image = FirmwareImage(c, bodySum);
        EXPECT_EQ(disk.UploadFirmware(Drive(), image.data(), c.size, fileSum, bodySum, c.slotMiB), c.result) << c.name;
        // After a refusal both slots must keep their fill and the zone must stay 9, so the image
        // has to be judged before anything is written.
        if (c.slot == 0) {
            EXPECT_EQ(card->Bytes(zrfs::kFirmwareSlot1, 512), ff) << c.name;
            EXPECT_EQ(card->Bytes(zrfs::kFirmwareSlot2, 512), ff) << c.name;
            EXPECT_EQ(Settings()[41], 9) << c.name;
            continue;
        }
        // There is one block more than the whole ones, even for an exact multiple: 2,048,000 bytes
        // give 21 blocks, the last all zeros, and 4,096 bytes give one block with 98,304 zeros
        // after the image.
        const int64_t blocks = c.size / 102400 + 1;
        const std::vector<uint8_t> slot = card->Bytes(c.slot, size_t(512 + blocks * 102400));
        zrfs::FirmwareSlotHeader header{};
        header.checksum = fileSum;
        header.size = static_cast<uint32_t>(c.size);
        EXPECT_EQ(std::memcmp(slot.data(), &header, 512), 0) << c.name;
        EXPECT_EQ(std::memcmp(slot.data() + 512, image.data(), image.size()), 0) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(slot.begin() + 512 + c.size, slot.end()),
                  std::vector<uint8_t>(size_t(blocks * 102400 - c.size), 0))
            << c.name;
        EXPECT_EQ(static_cast<int8_t>(Settings()[41]), CDiskSystem::UtcOffsetHours()) << c.name;
    }
}

// ---- Cards the operations must not touch -----------------------------------------------

struct RefusedCard {
    const char* name;
    uint64_t bytes;
    bool format;
    int64_t patchAt;  // a byte cleared after the format, -1 none
    int timeZone, check, set, firmware;
};

class RefusedCards : public testing::TestWithParam<RefusedCard> {};

TEST_P(RefusedCards, AnswerTheirCodesAndWriteNothing)
{
    const RefusedCard& c = GetParam();
    BlankCard card(c.bytes);
    ASSERT_TRUE(card.Ready()) << card.Why();
    CDiskSystem disk;
    if (c.format) {
        disk.SetProgramPath(testsupport::WriteProgramFile(card.Dir(), "zrplay", 3000));
        const std::vector<uint8_t> templ = zrfs::BuildFat16Area(245760);
        int code = 0;
        ASSERT_TRUE(disk.FormatCard(card.Drive(), templ.data(), int64_t(templ.size()), nullptr, nullptr, code));
        const uint8_t blank[2] = {' ', ' '};
        card.Patch(c.patchAt, blank, c.patchAt == 43 ? 1 : 2);
    }
    const int64_t blocks = card.AllocatedBlocks();
    // With zero bytes and a body sum of 0 the image's word at 4092 matches, so a refusal can only
    // be due to the card. NoMarker still takes the upload, since the firmware slots lie before the
    // volume that lost its marker.
    const std::vector<uint8_t> firmware(4096, 0);
    EXPECT_EQ(disk.SetTimeZone(card.Drive(), 4), c.timeZone);
    EXPECT_EQ(disk.CheckPassword(card.Drive(), u"x"), c.check);
    EXPECT_EQ(disk.SetPassword(card.Drive(), u"", u"x"), c.set);
    EXPECT_EQ(disk.UploadFirmware(card.Drive(), firmware.data(), 4096, 0, 0, 0), c.firmware);
    // Block counts show a write only where the image had a hole, and NoMarker accepts the
    // firmware, so they are compared only for cards that were never formatted.
    if (!c.format) {
        EXPECT_EQ(card.AllocatedBlocks(), blocks);
    }
    // The speed test asks only for the size; it keeps any card's content.
    EXPECT_EQ(disk.SpeedTest(card.Drive(), nullptr, nullptr), c.bytes <= 2 * kGiB ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cards, RefusedCards,
                         testing::Values(RefusedCard{"Exactly2GiB", 2 * kGiB, false, -1, kZoneFailed, -8, -1, -1},
                                         RefusedCard{"Blank", 4 * kGiB, false, -1, kZoneNotFormatted, -7, -7, -7},
                                         // The volume lost its format marker: it is not taken for the camera's.
                                         RefusedCard{"NoMarker", 4 * kGiB, true, 0x8000000 + 88, kZoneNotFormatted, -7,
                                                     -7, 0},
                                         RefusedCard{"NoZrfsTag", 4 * kGiB, true, 43, kZoneNotFormatted, -7, -7, -7}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A volume whose own fields move the settings sector -------------------------------

// Every byte the image file holds: its data extents with their content (holes read
// as zeros and are left out, so a write into one shows as a new extent).
std::vector<std::pair<int64_t, std::vector<uint8_t>>> ImageContent(const std::string& path)
{
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> extents;
    const int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0) << path;
    // SEEK_DATA fails with -1 after the last extent, which ends the loop. The end of the file
    // counts as a hole, so SEEK_HOLE finds an end for the last extent as well.
    for (off_t at = ::lseek(fd, 0, SEEK_DATA); fd >= 0 && at >= 0; at = ::lseek(fd, at, SEEK_DATA)) {
        const off_t end = ::lseek(fd, at, SEEK_HOLE);
        std::vector<uint8_t> bytes(size_t(end - at));
        EXPECT_EQ(::pread(fd, bytes.data(), bytes.size(), at), ssize_t(bytes.size()));
        extents.emplace_back(at, std::move(bytes));
        at = end;
    }
    if (fd >= 0)
        ::close(fd);
    return extents;
}

struct MovedSettingsCase {
    const char* name;
    bool infoSectorAtNewPlace;  // the camera's info sector stands before the moved settings sector
    int timeZone, check, set;
};

class MovedSettings : public testing::TestWithParam<MovedSettingsCase> {};

// A second FAT in the boot sector moves the computed data start by a FAT's length,
// into the first recording slot. The password check only reads, and reads where the
// card file system will list from; the writes go only where the camera keeps the sector.
TEST_P(MovedSettings, AreWrittenOnlyWhereTheCameraKeepsThem)
{
    const MovedSettingsCase& c = GetParam();
    BlankCard card(4 * kGiB);
    ASSERT_TRUE(card.Ready()) << card.Why();
    CDiskSystem disk;
    disk.SetProgramPath(testsupport::WriteProgramFile(card.Dir(), "zrplay", 3000));
    const std::vector<uint8_t> templ = zrfs::BuildFat16Area(245760);
    int code = 0;
    ASSERT_TRUE(disk.FormatCard(card.Drive(), templ.data(), int64_t(templ.size()), nullptr, nullptr, code));
    const zrfs::ZrfsVolume v = *zrfs::ComputeVolume(card.Sectors());
    const uint8_t twoFats = 2;
    card.Patch(zrfs::kVolumeStart + 16, &twoFats, 1);
    const int64_t moved = v.dataStart + int64_t(v.fatSectors) * 512;
    // The case needs the moved sector to fall among the recordings, where a write would damage
    // one.
    ASSERT_GT(moved + zrfs::kSettingsSectorOffset, zrfs::SlotStart(v, 1));
    if (c.infoSectorAtNewPlace) {
        const zrfs::InfoSector info = zrfs::BuildInfoSector(v);
        card.Patch(moved + zrfs::kInfoSectorOffset, &info, sizeof info);
    }
    const auto before = ImageContent(card.ImagePath());

    EXPECT_EQ(disk.SetTimeZone(card.Drive(), 4), c.timeZone);
    // The check answers 0 in both cases: it reads the sector at the moved place and finds no
    // password there, so any text passes.
    EXPECT_EQ(disk.CheckPassword(card.Drive(), u"x"), c.check);
    EXPECT_EQ(disk.SetPassword(card.Drive(), u"", u"x"), c.set);
    if (c.set != 0) {
        EXPECT_TRUE(ImageContent(card.ImagePath()) == before) << "the refused card was written";
    } else {
        // One sector has to hold both results: the password was set after the zone and must not
        // disturb bytes 40 and 41.
        const std::vector<uint8_t> s = card.Bytes(moved + zrfs::kSettingsSectorOffset, 512);
        EXPECT_EQ(s[40], 'U');
        EXPECT_EQ(s[41], 4);
        EXPECT_EQ(std::string(s.begin(), s.begin() + 32), Cmd5Capi().Digest(u"x"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, MovedSettings,
                         testing::Values(MovedSettingsCase{"Unmarked", false, kZoneNotFormatted, 0, -7},
                                         MovedSettingsCase{"MarkedByTheInfoSector", true, 4, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CDiskSystemZone, UtcOffsetIsCutTowardsZero)
{
    const std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
    // POSIX TZ offsets count west as positive, so IST-5:30 is five and a half hours ahead of UTC.
    // Cutting towards zero turns 5.5 into 5 and -3.5 into -3, where rounding down would give -4.
    const struct {
        const char* tz;
        int hours;
    } cases[] = {{"IST-5:30", 5}, {"NST3:30", -3}, {"UTC0", 0}, {"EST5", -5}, {"NZST-12", 12}, {"XYZ11:45", -11}};
    for (const auto& c : cases) {
        ::setenv("TZ", c.tz, 1);
        ::tzset();
        EXPECT_EQ(CDiskSystem::UtcOffsetHours(), c.hours) << c.tz;
    }
    ::setenv("TZ", saved.c_str(), 1);
    ::tzset();
}

TEST(CDiskSystemDrives, UnknownDriveAnswersTheFailureCodes)
{
    CDiskSystem disk;
    // The image is one whole sector and begins with ZRBOOT, so the unknown drive is what the
    // upload has to fail on.
    const uint8_t image[512] = {'Z', 'R', 'B', 'O', 'O', 'T'};
    EXPECT_EQ(disk.SetTimeZone("Q:\\", 1), kZoneFailed);
    EXPECT_EQ(disk.CheckPassword("Q:\\", u""), -1);
    EXPECT_EQ(disk.SetPassword("Q:\\", u"", u"a"), -1);
    EXPECT_EQ(disk.UploadFirmware("Q:\\", image, 512, 0, 0, 0), -1);
    EXPECT_EQ(disk.SpeedTest("Q:\\", nullptr, nullptr), -1);
    EXPECT_EQ(disk.SetTimeZone(nullptr, 1), kZoneFailed);
}

INSTANTIATE_TEST_SUITE_P(Backends, FormattedCard, testing::Values(CardBackend::kImageFile, CardBackend::kLoopDevice),
                         [](const auto& info) { return std::string(testsupport::BackendName(info.param)); });
INSTANTIATE_TEST_SUITE_P(Backends, FirmwareUpload, testing::Values(CardBackend::kImageFile, CardBackend::kLoopDevice),
                         [](const auto& info) { return std::string(testsupport::BackendName(info.param)); });

}  // namespace
