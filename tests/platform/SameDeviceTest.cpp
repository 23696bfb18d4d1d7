/*
 * Checks that two paths count as the same device by what they lead to, not by their names or
 * contents. The fixture lays out one image with a hard link, a symbolic link and a copy, beside a
 * second image with equal contents. The block device test attaches loop devices to two of these
 * images and needs root.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/SameDevice.h"
#include "support/Command.h"

namespace fs = std::filesystem;

namespace {

class SameDeviceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("zr-samedevice-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // Both files get the same four bytes, so comparing contents would wrongly match them. Each
        // stream is a temporary that closes at the end of its statement, before the links and the
        // copy are made.
        for (const char* name : {"card.img", "other.img"})
            std::ofstream(dir / name) << "card";
        fs::create_hard_link(dir / "card.img", dir / "linked.img");
        fs::create_symlink(dir / "card.img", dir / "symlinked.img");
        fs::copy_file(dir / "card.img", dir / "copy.img");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string At(const char* name) const { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(SameDeviceTest, ImageFilesMatchByIdentityNotByName)
{
    // Links lead to the same inode, while the copy has its own. A missing path matches nothing,
    // not even itself, because there is no file to identify.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"card.img", "card.img", true},        {"card.img", "linked.img", true}, {"symlinked.img", "card.img", true},
        {"card.img", "copy.img", false},       {"card.img", "other.img", false}, {"card.img", "missing.img", false},
        {"missing.img", "missing.img", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::SameDevice(At(c.a), At(c.b)), c.same) << c.a << " " << c.b;
    EXPECT_FALSE(platform::SameDevice(At("card.img"), dir.string())) << "a folder is no card";
}

TEST_F(SameDeviceTest, BlockDevicesMatchByDeviceNumber)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "loop devices need root";
    // Loop devices count in sectors of 512 bytes, so the four-byte files would give devices of
    // size zero.
    fs::resize_file(dir / "card.img", 1 << 20);
    fs::resize_file(dir / "other.img", 1 << 20);
    const std::string loop = testsupport::AttachLoop(At("card.img"));
    if (loop.empty())
        GTEST_SKIP() << "no loop device to be had";
    const std::string otherLoop = testsupport::AttachLoop(At("other.img"));
    struct stat st {};
    ASSERT_EQ(::stat(loop.c_str(), &st), 0);
    // A second node of the same device, as udev's by-id links and renamed nodes are.
    const bool node = ::mknod(At("node").c_str(), S_IFBLK | 0600, st.st_rdev) == 0;
    EXPECT_TRUE(platform::SameDevice(loop, loop));
    // Even root may be refused mknod, in a container for instance; then only this comparison is
    // left out.
    if (node) {
        EXPECT_TRUE(platform::SameDevice(At("node"), loop));
    }
    EXPECT_FALSE(platform::SameDevice(loop, At("card.img"))) << "the device and its backing file are two paths to it";
    if (!otherLoop.empty()) {
        EXPECT_FALSE(platform::SameDevice(loop, otherLoop));
    }
    // Detached here because TearDown deletes the backing files.
    testsupport::DetachLoop(loop);
    if (!otherLoop.empty())
        testsupport::DetachLoop(otherLoop);
}

}  // namespace
