#include <gtest/gtest.h>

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
    EXPECT_TRUE(reader.SetDevicePointer64(size, 0, &at));
    EXPECT_EQ(at, size) << "the size itself passes";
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
    EXPECT_TRUE(trace.Empty()) << "a read on a closed object writes no trace";
    EXPECT_FALSE(reader.WriteDevice(sector, 512));
    EXPECT_TRUE(trace.Contains("m_hDevice == INVALID_HANDLE_VALUE"));

    ASSERT_TRUE(reader.OpenDevice(card->Number(), platform::Access::kReadWrite));
    EXPECT_FALSE(reader.OpenDevice(card->Number(), platform::Access::kReadWrite)) << "already open";
    const std::vector<uint8_t> before = card->Bytes(0x7800000, 1024);
    ASSERT_TRUE(reader.SetDevicePointer(0x7800000 + 10));
    EXPECT_FALSE(reader.WriteDevice(sector, 512)) << "a misaligned position";
    ASSERT_TRUE(reader.SetDevicePointer64(0x7800000));
    EXPECT_FALSE(reader.WriteDevice(sector, 100)) << "a part sector";
    EXPECT_EQ(card->Bytes(0x7800000, 1024), before) << "nothing was written";
    EXPECT_TRUE(reader.WriteDevice(sector, 1024));
    EXPECT_EQ(card->Bytes(0x7800000, 1024), std::vector<uint8_t>(1024, 0));
}

TEST_P(StoReader, DeviceErrorsReachTheCaller)
{
    ASSERT_TRUE(reader.OpenDevice(card->Number(), platform::Access::kReadWrite));
    plan->failAfterOps = 1;
    uint8_t sector[512];
    EXPECT_TRUE(reader.ReadDevice(sector, 512));
    EXPECT_FALSE(reader.ReadDevice(sector, 512));
    EXPECT_EQ(reader.LastError(), platform::DeviceError::kIoError);
    EXPECT_FALSE(reader.WriteDevice(sector, 512));
    EXPECT_TRUE(trace.Contains("WriteDevice GetLastError= 5"));
}

ZR_CARD_BACKENDS(StoReader);

}  // namespace
