// Recordings read straight from their card slots: frames through the reader, side
// data from the slot's blocks, the same as an AVI file on a disk carries them.
#include <gtest/gtest.h>

#include <cstring>

#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "storage/QDiskSystem.h"
#include "storage/ZRAVICodec.h"
#include "storage/ZRCardAVICodec.h"
#include "support/AviBuilder.h"
#include "support/TestCard.h"

using zrtest::Bytes;

namespace {

// n counts bytes, not elements: callers pass the size a read reported, or size() * sizeof for a
// vector. A null pointer gives an empty result, so a failed read shows up as a mismatch instead of
// a crash.
template <typename T>
Bytes AsBytes(const T* data, size_t n)
{
    const auto* p = reinterpret_cast<const uint8_t*>(data);
    return p ? Bytes(p, p + n) : Bytes{};
}

}  // namespace

// Each test starts with a recording that SetUp has written to slot 1, which the codec opens as
// PICT0001. m_layout stays as the expected data, so a test can compare what comes off the card
// with what went onto it.
class ZRCardAVICodecTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_card.Ready()) << m_card.Why();
        m_plan.width = 1280;
        m_plan.height = 480;
        m_plan.twoCameras = true;
        // Two seconds at 30 frames a second give the 60 frames the tests count. The three gains
        // differ so that a swapped axis would show.
        m_plan.seconds = 2;
        m_plan.group = 4;
        m_plan.gains[0] = 1;
        m_plan.gains[1] = 2;
        m_plan.gains[2] = 3;
        m_layout = zrcam::BuildRecordingSlot(m_plan);
        ASSERT_TRUE(m_layout.error.empty()) << m_layout.error;
        ASSERT_EQ(zrcam::WriteRecording(m_card.ImagePath(), SlotStart(1), m_layout), 0);
        ASSERT_EQ(theQDiskSystem.Init(m_card.Letter()), QDiskSystem::kOpened);
    }
    // Runs even when SetUp stops at a failed assertion. The disk system is a global that outlives
    // the test, so it is closed here, before m_card is destroyed with the other members.
    void TearDown() override { theQDiskSystem.CloseAll(); }

    int64_t SlotStart(uint32_t k) { return zrfs::SlotStart(m_card.Volume(), k); }

    testsupport::TestCard m_card;
    zrcam::RecordingPlan m_plan;
    zrcam::SlotLayout m_layout;
};

TEST_F(ZRCardAVICodecTest, PlaysFromTheSlot)
{
    ZRCardAVICodec codec;
    ASSERT_EQ(codec.AVIDec::Open("PICT0001", 1), 0);
    EXPECT_EQ(codec.GetTotalFrames(), 60u);
    EXPECT_EQ(codec.GetVideoFormat()->codec, kCodecMjpeg);
    EXPECT_EQ(codec.GetVideoFormat()->width, 1280);
    MediaFrame* frame = nullptr;
    int frames = 0;
    while (codec.ReadNextVideo(&frame))
        ++frames;
    codec.ReleaseFrame(frame);
    EXPECT_EQ(frames, 60);
    // A seek to frame 40 lands on 30, where the second second starts. Audio follows the seek: 30
    // frames at 30 a second are 1,000,000,000 ns.
    EXPECT_EQ(codec.SeekVideo(40), 30);
    MediaPacket* packet = nullptr;
    ASSERT_NE(codec.ReadAudio(&packet), nullptr);
    EXPECT_EQ(packet->timeNs, 1000000000);
    codec.FreePacket(packet);
}

TEST_F(ZRCardAVICodecTest, SideDataMatchWhatTheCameraWroteAndWhatADiskFileCarries)
{
    ZRCardAVICodec card;
    ASSERT_EQ(card.AVIDec::Open("PICT0001", 0), 0);
    uint32_t gpsSize = 0, gsSize = 0, iqSize = 0;
    GpsRecord* gps = card.ReadGpsData(&gpsSize);
    GSensorHeader header{};
    GSensorSample* samples = card.ReadGSensorData(&gsSize, &header);
    IqHeader iqHeader{};
    uint8_t* iq = card.ReadIQData(&iqSize, &iqHeader);
    ASSERT_NE(gps, nullptr);
    ASSERT_NE(samples, nullptr);
    ASSERT_NE(iq, nullptr);
    EXPECT_EQ(AsBytes(gps, gpsSize), AsBytes(m_layout.gps.data(), m_layout.gps.size() * sizeof(GpsRecord)));
    EXPECT_EQ(AsBytes(samples, gsSize),
              AsBytes(m_layout.gsensor.data(), m_layout.gsensor.size() * sizeof(GSensorSample)));
    EXPECT_EQ(header.size, gsSize);
    EXPECT_EQ(header.gainX, 1);
    EXPECT_EQ(header.gainZ, 3);
    EXPECT_EQ(iqHeader.magic, FourCC("ZRIQ"));
    EXPECT_EQ(iqHeader.size, iqSize);

    // The same data written after an AVI file read back from the disk.
    const std::string path = zrtest::TempPath("export.avi");
    {
        // The inner scope ends the writer before the same path is opened for reading. Finish ends
        // the AVI part first, the side data go behind it, and Close comes last.
        ZRAVICodec disk;
        const MediaVideoFormat video{kCodecMjpeg, 1280, 480, 0};
        const AviStreamDesc desc{FourCC("MJPG"), FourCC("MJPG"), 3};
        ASSERT_EQ(disk.AVIEnc::Open(path.c_str(), &video, &desc, 30, nullptr), 0);
        ASSERT_EQ(disk.Finish(), 0);
        ASSERT_EQ(disk.WriteGpsData(gps, gpsSize), 0);
        ASSERT_EQ(disk.WriteGSensorData(samples, gsSize, &header), 0);
        ASSERT_EQ(disk.WriteIQData(iq, iqSize, &iqHeader), 0);
        ASSERT_EQ(disk.AVIEnc::Close(), 0);
    }
    ZRAVICodec disk;
    ASSERT_EQ(disk.AVIDec::Open(path.c_str(), 0), 0);
    uint32_t n = 0;
    GSensorHeader diskHeader{};
    IqHeader diskIqHeader{};
    GpsRecord* diskGps = disk.ReadGpsData(&n);
    EXPECT_EQ(AsBytes(diskGps, n), AsBytes(gps, gpsSize));
    GSensorSample* diskSamples = disk.ReadGSensorData(&n, &diskHeader);
    EXPECT_EQ(AsBytes(diskSamples, n), AsBytes(samples, gsSize));
    // Only the first 7 bytes are compared, so what lies past them in the struct, such as padding,
    // cannot fail the test. The IQ header below is cut at 12 bytes in the same way.
    EXPECT_EQ(AsBytes(&diskHeader, 7), AsBytes(&header, 7));
    uint8_t* diskIq = disk.ReadIQData(&n, &diskIqHeader);
    EXPECT_EQ(AsBytes(diskIq, n), AsBytes(iq, iqSize));
    EXPECT_EQ(AsBytes(&diskIqHeader, 12), AsBytes(&iqHeader, 12));
    for (void* p : {static_cast<void*>(diskGps), static_cast<void*>(diskSamples), static_cast<void*>(diskIq)})
        disk.FreeData(p);
    for (void* p : {static_cast<void*>(gps), static_cast<void*>(samples), static_cast<void*>(iq)})
        card.FreeData(p);
}

TEST_F(ZRCardAVICodecTest, RecordInfoComesFromTheHeaderSector)
{
    ZRCardAVICodec card;
    ASSERT_EQ(card.AVIDec::Open("PICT0001", 0), 0);
    uint32_t size = 0;
    ZRAviHeader* info = card.ReadRecordInfo(&size);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(size, 36u);
    EXPECT_EQ(info->resolution, 5) << "1280 x 480: two cameras";
    EXPECT_EQ(info->fps, 30);
    EXPECT_EQ(info->time.year, m_plan.time.year);
    EXPECT_EQ(info->time.second, m_plan.time.second);
    const uint32_t frames = info->totalFrames;
    EXPECT_EQ(frames, 60u);
    EXPECT_EQ(info->group, 4);
    EXPECT_EQ(info->noFrames, 0);
    // From the next-to-last index entry: the last second's last frame.
    const Bytes& idx1 = m_layout.pieces[2].bytes;
    AVIINDEX_ENTRY entry{};
    // Index entries are 16 bytes long, so size - 32 is where the next-to-last one begins.
    std::memcpy(&entry, idx1.data() + idx1.size() - 32, 16);
    const uint16_t used = info->usedMiB;
    // The sum is made in 64 bits and cut down to whole MiB: an entry ending at 3,000,000 plus
    // 66,048 is 3,066,048, which gives 2.
    EXPECT_EQ(used, uint16_t((uint64_t{entry.offset} + entry.size + 66048) >> 20));
    card.FreeData(info);
}

TEST_F(ZRCardAVICodecTest, DamagedBlocksAndHeadersGiveNothing)
{
    const int64_t slot = SlotStart(1);
    const uint32_t zero = 0, huge = 0x00FFFFFF, none = 0;
    // The blocks are damaged in different ways: a G-sensor size of 0, a GPS size of 16,777,215 and
    // a wrong IQ magic. Offset 48 is the header's frame count.
    m_card.Patch(slot + zrfs::kGSensorBlock + 4, &zero, 4);
    m_card.Patch(slot + zrfs::kGpsBlock + 4, &huge, 4);
    m_card.Patch(slot + zrfs::kIqBlock, "ZRXX", 4);
    m_card.Patch(slot + 48, &none, 4);  // no frames
    ZRCardAVICodec card;
    ASSERT_EQ(card.AVIDec::Open("PICT0001", 0), 0);
    // The start values are not zero, so a size that was cleared and a header that was left
    // untouched can be told from fields nobody set.
    uint32_t size = 99;
    GSensorHeader header{5, 6, 7, 8};
    EXPECT_EQ(card.ReadGSensorData(&size, &header), nullptr);
    EXPECT_EQ(size, 0u) << "card reads clear the size";
    EXPECT_EQ(header.size, 5u) << "and leave the header alone";
    EXPECT_EQ(card.ReadGpsData(&size), nullptr) << "a size past the block is damage";
    EXPECT_EQ(card.ReadIQData(&size, nullptr), nullptr);
    ZRAviHeader* info = card.ReadRecordInfo(&size);
    ASSERT_NE(info, nullptr);
    // Zero frames do not fail the read: the record still comes back, with the flag set and no
    // space counted, although the slot's index was not patched.
    EXPECT_EQ(info->noFrames, 1);
    EXPECT_EQ(info->usedMiB, 0);
    card.FreeData(info);

    ZRCardAVICodec closed;
    EXPECT_EQ(closed.ReadGpsData(&size), nullptr);
    EXPECT_EQ(closed.ReadRecordInfo(&size), nullptr);
}

// The code depends on width and height together; 800 x 600 matches no known size and gives 0.
TEST(ResolutionOfCardRecordings, FromTheHeaderSize)
{
    for (auto [w, h, code] : {std::tuple{1280u, 480u, 5}, {640u, 390u, 6}, {800u, 600u, 0}})
        EXPECT_EQ(ResolutionCode(w, h), code) << w << "x" << h;
}
