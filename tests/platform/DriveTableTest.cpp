/*
 * Checks which drives DriveTable lists, in what order and under which letters. The fixture tests
 * scan a made-up sysfs tree, so their results do not depend on the machine, while the
 * DriveTableSystem tests use the real /sys/block or a test card. Disks come first and the images
 * named in the drive list follow, with letters handed out from D.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/DriveTable.h"
#include "support/TestCard.h"

namespace fs = std::filesystem;
using platform::DriveTable;
using platform::DriveType;

namespace {

class FakeSysfs : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart. SetUp only clears the path; the folder appears
        // with the first call to Disk.
        root = fs::temp_directory_path() / ("zrsys-" + std::to_string(::getpid()));
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // Writes the two attributes the tests vary, each with the trailing newline sysfs uses.
    void Disk(const std::string& name, const char* removable, const char* size)
    {
        fs::create_directories(root / name);
        std::ofstream(root / name / "removable") << removable << "\n";
        std::ofstream(root / name / "size") << size << "\n";
    }
    fs::path root;
};

TEST_F(FakeSysfs, ListsRemovableDisksAndCardsThenTheNamedImages)
{
    Disk("sda", "0", "1000");           // fixed
    Disk("nvme0n1", "0", "1000");       // fixed
    Disk("sdb", "1", "1000");           // USB card reader with a card
    Disk("sdc", "1", "0");              // empty reader slot
    Disk("mmcblk0", "0", "1000");       // built-in reader that says fixed
    Disk("mmcblk0boot0", "0", "1000");  // eMMC boot area, not a card
    Disk("loop0", "0", "1000");         // only through ZRPLAY_DRIVES
    // The doubled colon leaves an empty entry, which must not take up a letter.
    const DriveTable table = DriveTable::Scan(root.string(), "/dev", "/tmp/a.img::/tmp/b.img");
    ASSERT_EQ(table.Drives().size(), 4u);
    const struct {
        char letter;
        DriveType type;
        const char* path;
    } expected[] = {{'D', DriveType::kRemovable, "/dev/mmcblk0"},
                    {'E', DriveType::kRemovable, "/dev/sdb"},
                    {'F', DriveType::kRamDisk, "/tmp/a.img"},
                    {'G', DriveType::kRamDisk, "/tmp/b.img"}};
    for (int i = 0; i < 4; ++i) {
        // Numbers count from 0 in the same order as the letters, so number 3 is G. The card
        // precedes sdb although it was created after it.
        const platform::DriveEntry& d = table.Drives()[size_t(i)];
        EXPECT_EQ(d.letter, expected[i].letter);
        EXPECT_EQ(d.number, i);
        EXPECT_EQ(d.type, expected[i].type);
        EXPECT_EQ(d.path, expected[i].path);
    }
    EXPECT_EQ(table.ByLetter('f')->path, "/tmp/a.img");
    EXPECT_EQ(table.ByNumber(3)->letter, 'G');
    EXPECT_FALSE(table.ByNumber(4));
    EXPECT_FALSE(table.ByLetter('C'));
}

TEST_F(FakeSysfs, LettersEndAtZ)
{
    std::string many;
    for (int i = 0; i < 30; ++i)
        many += "/tmp/card" + std::to_string(i) + ".img:";
    const DriveTable table = DriveTable::Scan(root.string(), "/dev", many);
    // D to Z are 23 letters, so the last 7 of the 30 images are left out. No Disk call was made,
    // so the scanned folder does not exist and adds nothing.
    ASSERT_EQ(table.Drives().size(), 23u);
    EXPECT_EQ(table.Drives().back().letter, 'Z');
}

// A fixed disk of this machine named in ZRPLAY_DRIVES is still not listed.
TEST(DriveTableSystem, NeverListsAFixedDisk)
{
    std::string fixed;
    for (const auto& entry : fs::directory_iterator("/sys/block")) {
        const std::string name = entry.path().filename().string();
        std::ifstream removable(entry.path() / "removable");
        std::string flag;
        std::getline(removable, flag);
        // Loop, card and RAM devices are passed over even when they report 0, because the flag
        // alone does not make them fixed disks here.
        if (flag == "0" && name.rfind("loop", 0) != 0 && name.rfind("mmcblk", 0) != 0 && name.rfind("ram", 0) != 0 &&
            fs::exists("/dev/" + name)) {
            fixed = "/dev/" + name;
            break;
        }
    }
    if (fixed.empty())
        GTEST_SKIP() << "no fixed disk on this machine";
    const DriveTable table = DriveTable::Scan("/sys/block", "/dev", fixed + ":/tmp/x.img");
    for (const platform::DriveEntry& d : table.Drives())
        EXPECT_NE(d.path, fixed);
    // The image after the refused disk is still listed, so one bad entry does not end the list.
    EXPECT_EQ(table.Drives().back().path, "/tmp/x.img");
}

TEST(DriveTableSystem, FindsTheImageNamedInTheEnvironment)
{
    // The card has to be set up before CurrentDrives is called, and it stays alive until the
    // checks are done.
    testsupport::TestCard card;
    ASSERT_TRUE(card.Ready()) << card.Why();
    const auto drive = platform::CurrentDrives().ByLetter(card.Letter());
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->path, card.ImagePath());
    EXPECT_EQ(drive->type, DriveType::kRamDisk);
}

TEST(DriveTableSystem, AcceptsALoopDevice)
{
    testsupport::TestCard card({}, testsupport::CardBackend::kLoopDevice);
    // A loop device may not be available on the machine, so this skips where the image test above
    // fails.
    if (!card.Ready())
        GTEST_SKIP() << card.Why();
    EXPECT_EQ(card.DevicePath().rfind("/dev/loop", 0), 0u);
    EXPECT_EQ(platform::CurrentDrives().ByNumber(card.Number())->path, card.DevicePath());
}

}  // namespace
