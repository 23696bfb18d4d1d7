/*
 * Checks raw reads and writes on a test card, with the fixture's tests run once over a plain image
 * file and once over a loop device. The fixture builds a new card for each test and skips when
 * that card is not ready. A test opens the device by the card's number, sets a position,
 * transfers, and then compares the kept position, the last error and the card's own bytes. The
 * shrinking image and the write-protected card stand outside the fixture because each needs one
 * particular backing.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/RawDevice.h"
#include "support/Command.h"
#include "support/TestCard.h"

using platform::Access;
using platform::DeviceError;
using platform::RawDevice;

namespace {

// Several errno values share one code: a missing node (ENOENT) and an empty reader (ENOMEDIUM)
// both count as no device, and EACCES and EPERM both as missing rights.
TEST(DeviceErrors, ErrnoMapsToTheCallersCodes)
{
    const struct {
        int err;
        DeviceError expected;
    } cases[] = {{0, DeviceError::kNone},
                 {EACCES, DeviceError::kNoAdminRights},
                 {EPERM, DeviceError::kNoAdminRights},
                 {EROFS, DeviceError::kWriteProtected},
                 {ENOENT, DeviceError::kNoDevice},
                 {ENOMEDIUM, DeviceError::kNoDevice},
                 {EIO, DeviceError::kIoError}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::DeviceErrorFromErrno(c.err), c.expected) << c.err;
}

class RawDeviceOnCard : public testing::TestWithParam<testsupport::CardBackend> {
protected:
    void SetUp() override
    {
        card = std::make_unique<testsupport::TestCard>(zrcam::CardImageOptions{}, GetParam());
        // A skip in SetUp also keeps the test body from running, so the tests can use `card`
        // without checking it again.
        if (!card->Ready())
            GTEST_SKIP() << card->Why();
    }
    std::unique_ptr<testsupport::TestCard> card;
};

TEST_P(RawDeviceOnCard, ExactTransfersAtTheKeptPosition)
{
    RawDevice device;
    ASSERT_TRUE(device.Open(card->Number(), Access::kReadWrite));
    EXPECT_EQ(device.Size(), int64_t(4) << 30);
    std::vector<uint8_t> out(1024, 0x3C), in(1024);
    // A transfer moves the position on by its length, so it has to be set back before the same
    // 1024 bytes can be read.
    ASSERT_TRUE(device.SetPosition(0x7800000));
    ASSERT_TRUE(device.Write(out.data(), 1024));
    EXPECT_EQ(device.Position(), 0x7800000 + 1024);
    ASSERT_TRUE(device.SetPosition(0x7800000));
    ASSERT_TRUE(device.Read(in.data(), 1024));
    EXPECT_EQ(in, out);
    // Looks at the card without going through `device`, so matching data cannot come merely from
    // the device object agreeing with itself.
    EXPECT_EQ(card->Bytes(0x7800000, 1024), out);

    EXPECT_FALSE(device.SetPosition(-1));
}

// The card ends where its size says on either backend: an image file must not
// grow under a write, and a transfer that ends exactly at the end still works.
TEST_P(RawDeviceOnCard, TransfersStopAtTheEndOfTheCard)
{
    RawDevice device;
    ASSERT_TRUE(device.Open(card->Number(), Access::kReadWrite));
    const int64_t size = device.Size();
    // A transfer is all or nothing: 1024 bytes from size - 512 fail although the first 512 exist.
    // Zero bytes at the very end succeed.
    const struct {
        const char* name;
        bool write;
        int64_t position;
        int64_t n;
        bool ok;
    } cases[] = {
        {"read of the last sector", false, size - 512, 512, true},
        {"write of the last sector", true, size - 512, 512, true},
        {"read across the end", false, size - 512, 1024, false},
        {"write across the end", true, size - 512, 1024, false},
        {"read at the end", false, size, 512, false},
        {"write at the end", true, size, 512, false},
        {"write far past the end", true, size + (int64_t(1) << 30), 512, false},
        {"empty read at the end", false, size, 0, true},
    };
    std::vector<uint8_t> buffer(1024, 0x5A);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A position at or far beyond the end is accepted; it is the transfer that fails.
        ASSERT_TRUE(device.SetPosition(c.position));
        const bool ok = c.write ? device.Write(buffer.data(), c.n) : device.Read(buffer.data(), c.n);
        EXPECT_EQ(ok, c.ok);
        // A failed transfer leaves the position where it was set, so a caller can tell where it
        // stood.
        EXPECT_EQ(device.Position(), c.ok ? c.position + c.n : c.position);
        if (!c.ok) {
            EXPECT_EQ(device.LastError(), DeviceError::kOutOfRange);
        }
        EXPECT_EQ(device.Size(), size) << "the card grew";
        // Reads overwrite the buffer. Without the refill, the second row would write back the
        // sector the first row had just read, and the check for 0x5A after the loop would prove
        // nothing.
        std::fill(buffer.begin(), buffer.end(), 0x5A);
    }
    EXPECT_EQ(card->Bytes(size - 512, 512), std::vector<uint8_t>(512, 0x5A));
    // Size() could go on reporting an old figure, so the file itself is measured too.
    EXPECT_EQ(std::filesystem::file_size(card->ImagePath()), uint64_t(size));
}

// Writing past the end of an ordinary file extends it, so a size remembered from before the cut is
// not enough to stop the write.
TEST(RawDeviceOnImage, AnImageThatShrankWhileOpenDoesNotGrowUnderAWrite)
{
    testsupport::TestCard card(zrcam::CardImageOptions{}, testsupport::CardBackend::kImageFile);
    ASSERT_TRUE(card.Ready()) << card.Why();
    RawDevice device;
    ASSERT_TRUE(device.Open(card.Number(), Access::kReadWrite));
    const int64_t size = device.Size();
    std::vector<uint8_t> buffer(512, 0x5A);
    ASSERT_TRUE(device.SetPosition(size - 512));
    ASSERT_TRUE(device.Write(buffer.data(), 512));  // the size is known from here on
    std::filesystem::resize_file(card.ImagePath(), uint64_t(size / 2));
    // The position is still accepted although the file now ends at half its size: 2 GiB of 4 GiB.
    // The write has to notice the new end by itself.
    ASSERT_TRUE(device.SetPosition(size - 512));
    EXPECT_FALSE(device.Write(buffer.data(), 512));
    EXPECT_EQ(device.LastError(), DeviceError::kOutOfRange);
    EXPECT_EQ(std::filesystem::file_size(card.ImagePath()), uint64_t(size / 2));
    EXPECT_FALSE(device.Read(buffer.data(), 512)) << "nothing to read there either";
}

TEST_P(RawDeviceOnCard, ReadOnlyOpenDoesNotWrite)
{
    RawDevice device;
    ASSERT_TRUE(device.Open(card->Number(), Access::kRead));
    const std::vector<uint8_t> sector(512, 1);
    EXPECT_FALSE(device.Write(sector.data(), 512));
    // The card starts with 0xEB and the refused sector holds only 1s, so a write that got through
    // would change this byte.
    EXPECT_EQ(card->Bytes(0, 512)[0], 0xEB);
}

TEST_P(RawDeviceOnCard, NoSuchDrive)
{
    RawDevice device;
    // The number after the card's own is expected to have no drive behind it. A failed open leaves
    // the object closed and the reason in LastError().
    EXPECT_FALSE(device.Open(card->Number() + 1, Access::kRead));
    EXPECT_EQ(device.LastError(), DeviceError::kNoDevice);
    EXPECT_FALSE(device.IsOpen());
}

// The generator puts the backend's name into the test name in place of an index. GoogleTest
// accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Backends, RawDeviceOnCard,
                         testing::Values(testsupport::CardBackend::kImageFile, testsupport::CardBackend::kLoopDevice),
                         [](const auto& info) { return std::string(testsupport::BackendName(info.param)); });

// A write-protected card: a read-only loop device refuses a read-write open with EROFS.
TEST(RawDeviceProtected, WriteProtectedDeviceIsReported)
{
    testsupport::TestCard card;
    ASSERT_TRUE(card.Ready());
    if (::geteuid() != 0)
        GTEST_SKIP() << "loop devices need root";
    // The last argument asks for a read-only loop device; an empty result means none was attached.
    // The checks after this are EXPECTs, which carry on after a failure, so the detach at the end
    // is still reached.
    const std::string loop = testsupport::AttachLoop(card.ImagePath(), 0, true);
    if (loop.empty())
        GTEST_SKIP() << "no loop device to be had";
    RawDevice device;
    EXPECT_FALSE(device.OpenPath(loop, Access::kReadWrite));
    EXPECT_EQ(device.LastError(), DeviceError::kWriteProtected);
    EXPECT_TRUE(device.OpenPath(loop, Access::kRead)) << "a protected card still reads";
    // Closed before the detach, since an open descriptor keeps a loop device busy.
    device.Close();
    testsupport::DetachLoop(loop);
}

}  // namespace
