/*
 * Drives a CStoReader over a zrcam card, once on an image file and once on a loop device, and
 * compares what it reads and writes with the card's own bytes. A test opens the reader by the
 * card's drive number, then moves, reads or writes; raw opens pass through the fault plan, which
 * can make later transfers fail. The reader keeps its position between calls, so the order of
 * moves and transfers within a test matters. Failures show in the return value and, where a test
 * looks for it, in the trace or LastError.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "CardFixture.h"
#include "storage/CStoReader.h"
#include "support/TraceCapture.h"

namespace {

class StoReader : public CardFixture {
protected:
    CStoReader reader;
    testsupport::TraceCapture trace;
};

TEST_P(StoReader, PositionsAreCheckedAgainstTheDiskSize)
{
    ASSERT_TRUE(reader.OpenDevice(card->Number(), platform::Access::kReadWrite));
    const int64_t size = reader.DiskSize();
    ASSERT_EQ(size, int64_t(4) << 30);
    int64_t at = -1;
    // The upper bound is inclusive: 4294967296 passes on this 4 GiB card, 4294967297 is refused
    // below.
    EXPECT_TRUE(reader.SetDevicePointer64(size, 0, &at));
    EXPECT_EQ(at, size) << "the size itself passes";
    // The last accepted move, so the read further down has to come from 4096 although two refused
    // moves follow.
    EXPECT_TRUE(reader.SetDevicePointer64(4096, 0, &at));
    EXPECT_FALSE(reader.SetDevicePointer64(size + 1, 0, &at));
    EXPECT_FALSE(reader.SetDevicePointer64(-512, 0, &at));
    uint8_t sector[512];
    ASSERT_TRUE(reader.ReadDevice(sector, 512)) << "a refused move leaves the position";
    EXPECT_EQ(std::vector<uint8_t>(sector, sector + 512), card->Bytes(4096, 512));
}

TEST_P(StoReader, UnalignedPositionsMoveDownAndSayS)
{
    ASSERT_TRUE(reader.OpenDevice(card->Number(), platform::Access::kRead));
    int64_t at = -1;
    // Rounded down to a whole sector, 1000 / 512 * 512 = 512, which the trace prints in
    // hexadecimal as 200.
    EXPECT_TRUE(reader.SetDevicePointer64(1000, 0, &at));
    EXPECT_EQ(at, 512);
    EXPECT_TRUE(trace.Contains("repair address = 200"));
    EXPECT_TRUE(reader.SetDevicePointer(1000, 0, &at));
    EXPECT_EQ(at, 1000) << "the plain move neither checks nor aligns";
}

TEST_P(StoReader, ClosedAndMisalignedTransfersFail)
{
    uint8_t sector[1024] = {};
    EXPECT_FALSE(reader.ReadDevice(sector, 512));
    // Checked before the write below, because that one does leave a trace.
    EXPECT_TRUE(trace.Empty()) << "a read on a closed object writes no trace";
    EXPECT_FALSE(reader.WriteDevice(sector, 512));
    EXPECT_TRUE(trace.Contains("m_hDevice == INVALID_HANDLE_VALUE"));

    ASSERT_TRUE(reader.OpenDevice(card->Number(), platform::Access::kReadWrite));
    EXPECT_FALSE(reader.OpenDevice(card->Number(), platform::Access::kReadWrite)) << "already open";
    const std::vector<uint8_t> before = card->Bytes(0x7800000, 1024);
    // Only the plain move keeps the odd offset; SetDevicePointer64 would round it down to
    // 0x7800000 and the write would be aligned.
    ASSERT_TRUE(reader.SetDevicePointer(0x7800000 + 10));
    EXPECT_FALSE(reader.WriteDevice(sector, 512)) << "a misaligned position";
    ASSERT_TRUE(reader.SetDevicePointer64(0x7800000));
    EXPECT_FALSE(reader.WriteDevice(sector, 100)) << "a part sector";
    EXPECT_EQ(card->Bytes(0x7800000, 1024), before) << "nothing was written";
    // Whole sectors at the same position: the refused writes neither moved the reader nor closed
    // it.
    EXPECT_TRUE(reader.WriteDevice(sector, 1024));
    EXPECT_EQ(card->Bytes(0x7800000, 1024), std::vector<uint8_t>(1024, 0));
}

TEST_P(StoReader, DeviceErrorsReachTheCaller)
{
    ASSERT_TRUE(reader.OpenDevice(card->Number(), platform::Access::kReadWrite));
    // One transfer passes; the ones after it fail, the write as well as the read.
    plan->failAfterOps = 1;
    uint8_t sector[512];
    EXPECT_TRUE(reader.ReadDevice(sector, 512));
    EXPECT_FALSE(reader.ReadDevice(sector, 512));
    EXPECT_EQ(reader.LastError(), platform::DeviceError::kIoError);
    EXPECT_FALSE(reader.WriteDevice(sector, 512));
    EXPECT_TRUE(trace.Contains("WriteDevice GetLastError= 5"));
}

TEST_P(StoReader, ReadsAtAPositionSayWhichStepFailed)
{
    using R = CStoReader::ReadResult;
    uint8_t sector[512];
    // The move comes before the read, so a closed reader already fails at the seek.
    EXPECT_EQ(reader.ReadDeviceAt(0, sector, 512), R::kSeekFailed) << "closed";
    ASSERT_TRUE(reader.OpenDevice(card->Number(), platform::Access::kRead));
    const int64_t size = int64_t(4) << 30;
    ASSERT_EQ(reader.ReadDeviceAt(4096, sector, 512), R::kDone);
    EXPECT_EQ(std::vector<uint8_t>(sector, sector + 512), card->Bytes(4096, 512));
    ASSERT_EQ(reader.ReadDeviceAt(1000, sector, 512), R::kDone);
    EXPECT_TRUE(trace.Contains("repair address = 200"));
    EXPECT_EQ(std::vector<uint8_t>(sector, sector + 512), card->Bytes(512, 512));
    EXPECT_EQ(reader.ReadDeviceAt(size + 512, sector, 512), R::kSeekFailed);
    EXPECT_EQ(reader.ReadDeviceAt(size, sector, 512), R::kReadFailed) << "the size passes, the bytes are not there";
    EXPECT_EQ(reader.ReadDeviceAt(-512, sector, 512), R::kSeekFailed);

    plan->failAtPosition = 8192;
    EXPECT_EQ(reader.ReadDeviceAt(8192, sector, 512), R::kReadFailed);
    EXPECT_EQ(reader.LastError(), platform::DeviceError::kIoError);
    // Switched off, so that the next failures come from the missing card alone.
    plan->failAtPosition = -1;
    // A pulled card fails at the seek, as when the size was asked before the read.
    plan->vanished = true;
    EXPECT_EQ(reader.ReadDeviceAt(4096, sector, 512), R::kSeekFailed);
    EXPECT_EQ(reader.LastError(), platform::DeviceError::kNoDevice);
    EXPECT_FALSE(reader.SetDevicePointer64(4096));
    EXPECT_EQ(reader.LastError(), platform::DeviceError::kNoDevice);
}

TEST_P(StoReader, AnImageThatGrewIsReadBeyondItsFormerEnd)
{
    if (GetParam() != testsupport::CardBackend::kImageFile)
        GTEST_SKIP() << "only an image file grows";
    ASSERT_TRUE(reader.OpenDevice(card->Number(), platform::Access::kRead));
    const int64_t size = reader.DiskSize();
    uint8_t sector[512];
    ASSERT_EQ(reader.ReadDeviceAt(size - 512, sector, 512), CStoReader::ReadResult::kDone);
    // Done while the reader stays open: size + 1024 lies past the size seen at opening, so the
    // limit must be looked up at each move and not kept from OpenDevice. The added bytes read as
    // zeros.
    std::filesystem::resize_file(card->ImagePath(), uintmax_t(size + 4096));
    EXPECT_EQ(reader.ReadDeviceAt(size + 1024, sector, 512), CStoReader::ReadResult::kDone);
    EXPECT_EQ(std::vector<uint8_t>(sector, sector + 512), std::vector<uint8_t>(512, 0));
    std::filesystem::resize_file(card->ImagePath(), uintmax_t(size));
    EXPECT_EQ(reader.ReadDeviceAt(size + 1024, sector, 512), CStoReader::ReadResult::kSeekFailed)
        << "and one that shrank fails at the seek again";
}

ZR_CARD_BACKENDS(StoReader);

}  // namespace
