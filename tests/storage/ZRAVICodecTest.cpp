// Side data of AVI files on a disk: written after the AVI data, read back whole,
// and damage answered with nothing rather than an over-read.
#include <gtest/gtest.h>

#include <cstring>

#include "storage/ZRAVICodec.h"
#include "support/AviBuilder.h"
#include "support/Ffprobe.h"

using zrtest::Bytes;

namespace {

// Builds records that differ in index, latFrac, speedInt and the last part of fixTime, so that
// lost or swapped records show in a comparison. Record 2, for example, has index 60, latFrac 1236
// and speedInt 22.
std::vector<GpsRecord> Track(int n)
{
    std::vector<GpsRecord> track(n);
    for (int i = 0; i < n; ++i) {
        GpsRecord& r = track[i];
        r.index = uint16_t(i * 30);
        r.status = 'A';
        r.latInt = 5230;
        r.latFrac = uint16_t(1234 + i);
        r.latDigits = 4;
        r.latHemisphere = 'N';
        r.lonInt = 1322;
        r.lonFrac = 5678;
        r.lonDigits = 4;
        r.lonHemisphere = 'E';
        r.speedInt = uint16_t(20 + i);
        r.fixTime = {24, 5, 17, 8, 30, uint8_t(i)};
    }
    return track;
}

// The count n is in bytes, not in elements of T, so callers multiply by the element size
// themselves.
template <typename T>
Bytes AsBytes(const T* data, size_t n)
{
    const auto* p = reinterpret_cast<const uint8_t*>(data);
    return Bytes(p, p + n);
}

}  // namespace

// Holds one set of side data as members, so that a test can compare what it reads with exactly
// what was written.
class ZRAVICodecTest : public testing::Test {
protected:
    // A one-second file with every kind of side data behind it.
    void WriteFileWithSideData()
    {
        m_path = zrtest::TempPath("side.avi");
        const MediaVideoFormat video{kCodecMjpeg, 64, 48, 0};
        const AviStreamDesc desc{FourCC("MJPG"), FourCC("MJPG"), 3};
        const MediaAudioFormat audio{3, 16160};
        ZRAVICodec w;
        ASSERT_EQ(w.AVIEnc::Open(m_path.c_str(), &video, &desc, 30, &audio), 0);
        // Filler bytes and no real JPEG: the tests count frames and never look at a picture.
        // Thirty of them at 30 fps make the one second.
        Bytes jpeg(500, 0x55);
        MediaFrame f{};
        f.data = jpeg.data();
        f.dataSize = uint32_t(jpeg.size());
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ(w.WriteVideo(&f), 0);
        // The side data go behind the finished AVI data, so Finish comes before the first of these
        // writes and Close after the last.
        ASSERT_EQ(w.Finish(), 0);
        ASSERT_EQ(w.WriteGpsData(m_track.data(), uint32_t(m_track.size() * sizeof(GpsRecord))), 0);
        ASSERT_EQ(w.WriteGSensorData(m_samples.data(), uint32_t(m_samples.size() * 8), &m_gsHeader), 0);
        ASSERT_EQ(w.WriteIQData(m_iq.data(), uint32_t(m_iq.size()), &m_iqHeader), 0);
        ASSERT_EQ(w.WriteRecordInfo(m_info), 0);
        ASSERT_EQ(w.AVIEnc::Close(), 0);
    }

    std::vector<GpsRecord> m_track = Track(3);
    std::vector<GSensorSample> m_samples{{0, 10, -20, 980}, {15, 11, -19, 990}, {29, -500, 30, 1010}};
    // The sizes in the two headers agree with the data: three samples of 8 bytes are 24, and m_iq
    // has 48 bytes.
    GSensorHeader m_gsHeader{24, 3, 4, 5};
    Bytes m_iq = Bytes(48, 0x3C);
    IqHeader m_iqHeader{FourCC("ZRIQ"), 48, 77};
    ZRAviHeader m_info = [] {
        // Zeroed first, because all 36 bytes are compared later, including fields that are not set
        // here.
        ZRAviHeader h{};
        std::memcpy(h.tag, "0400", 4);
        h.resolution = 5;
        h.fps = 30;
        h.time = {24, 5, 17, 8, 30, 0};
        h.group = 9;
        h.totalFrames = 30;
        return h;
    }();
    std::string m_path;
};

TEST_F(ZRAVICodecTest, SideDataReadsBackAsWritten)
{
    WriteFileWithSideData();
    ZRAVICodec r;
    ASSERT_EQ(r.AVIDec::Open(m_path.c_str(), 0), 0) << "the side data need no parsing";
    uint32_t size = 0;
    // Each read sets size to the bytes of its own result, so size is used before the next read.
    // The buffer is given back through FreeData of the same codec.
    GpsRecord* gps = r.ReadGpsData(&size);
    ASSERT_NE(gps, nullptr);
    EXPECT_EQ(AsBytes(gps, size), AsBytes(m_track.data(), m_track.size() * sizeof(GpsRecord)));
    r.FreeData(gps);

    GSensorHeader header{};
    GSensorSample* samples = r.ReadGSensorData(&size, &header);
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(AsBytes(samples, size), AsBytes(m_samples.data(), m_samples.size() * 8));
    EXPECT_EQ(AsBytes(&header, 7), AsBytes(&m_gsHeader, 7));
    r.FreeData(samples);

    IqHeader iqHeader{};
    uint8_t* iq = r.ReadIQData(&size, &iqHeader);
    ASSERT_NE(iq, nullptr);
    EXPECT_EQ(Bytes(iq, iq + size), m_iq);
    EXPECT_EQ(AsBytes(&iqHeader, 12), AsBytes(&m_iqHeader, 12));
    r.FreeData(iq);

    ZRAviHeader* info = r.ReadRecordInfo(&size);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(size, 36u);
    EXPECT_EQ(AsBytes(info, 36), AsBytes(&m_info, 36));
    r.FreeData(info);
    // Freeing a null pointer is allowed, so a caller may free the result of a read that found
    // nothing.
    r.FreeData(nullptr);
}

TEST_F(ZRAVICodecTest, SideDataLeaveTheVideoReadableByUsAndFfmpeg)
{
    WriteFileWithSideData();
    ZRAVICodec r;
    // Opened with 1 here, unlike the tests that read only side data with 0, because this one walks
    // the video.
    ASSERT_EQ(r.AVIDec::Open(m_path.c_str(), 1), 0);
    MediaFrame* f = nullptr;
    int frames = 0;
    while (r.ReadNextVideo(&f))
        ++frames;
    // The same pointer goes into every ReadNextVideo call, and the frame is released once, after
    // the loop.
    r.ReleaseFrame(f);
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(zrtest::ProbeStream(m_path, 0, "nb_frames"), "30");
}

TEST_F(ZRAVICodecTest, FileWithoutSideDataHasNone)
{
    zrtest::AviBuilder b;
    b.CameraSeconds({30});
    m_path = zrtest::TempPath("plain.avi");
    zrtest::WriteFile(m_path, b.Build());
    ZRAVICodec r;
    ASSERT_EQ(r.AVIDec::Open(m_path.c_str(), 0), 0);
    // Neither the size nor the header starts at zero, so that a value cleared and a value left
    // alone can be told apart. As the size survives a failed read, callers must go by the returned
    // pointer.
    uint32_t size = 1234;
    GSensorHeader header{1, 2, 3, 4};
    EXPECT_EQ(r.ReadGpsData(&size), nullptr);
    EXPECT_EQ(r.ReadGSensorData(&size, &header), nullptr);
    EXPECT_EQ(header.size, 0u) << "the header is cleared";
    EXPECT_EQ(r.ReadIQData(&size, nullptr), nullptr);
    EXPECT_EQ(r.ReadRecordInfo(&size), nullptr);
    EXPECT_EQ(size, 1234u) << "disk reads leave the size alone";
}

TEST_F(ZRAVICodecTest, DamagedSideChunksGiveNothing)
{
    WriteFileWithSideData();
    const Bytes good = zrtest::ReadFile(m_path);
    struct Case {
        const char* chunk;
        uint32_t size;
    };
    // One size is far larger than the file and close to the 32-bit limit, where adding 16 already
    // gives 0. One is shorter than the 36 bytes of a record header, and one leaves no data at all.
    for (const Case& c : {Case{"gps1", 0xFFFFFFF0}, Case{"zrh1", 20}, Case{"gsr1", 0}}) {
        // Each case starts from the undamaged bytes, so that only one chunk is wrong at a time.
        Bytes bad = good;
        // The search starts at the end of the RIFF chunk, its stated size plus the 8 bytes of its
        // head, so a match inside the AVI data can't be taken. The cast suits names of four
        // letters and a zero.
        const int64_t pos =
            zrtest::FindFourCC(bad, *reinterpret_cast<const char(*)[5]>(c.chunk), 8 + zrtest::GetU32(bad.data() + 4));
        ASSERT_GT(pos, 0) << c.chunk;
        // The size field follows the four letters of the chunk's name.
        zrtest::PutU32(bad, size_t(pos + 4), c.size);
        zrtest::WriteFile(m_path, bad);
        ZRAVICodec r;
        ASSERT_EQ(r.AVIDec::Open(m_path.c_str(), 0), 0);
        uint32_t size = 0;
        void* data = nullptr;
        if (std::string(c.chunk) == "gps1")
            data = r.ReadGpsData(&size);
        else if (std::string(c.chunk) == "zrh1")
            data = r.ReadRecordInfo(&size);
        else
            data = r.ReadGSensorData(&size, nullptr);
        EXPECT_EQ(data, nullptr) << c.chunk;
    }
    ZRAVICodec closed;
    uint32_t size = 0;
    EXPECT_EQ(closed.ReadGpsData(&size), nullptr) << "nothing open";
}

TEST(ResolutionCode, FromWidthAndHeight)
{
    struct Case {
        uint32_t w, h;
        uint8_t code;
    };
    // Width alone doesn't decide: 1280 gives 1 with 720 lines but 5 with 480. Two heights, 360 and
    // 390, share code 6 at width 640, and sizes without a code give 0.
    for (const Case& c : {Case{1280, 720, 1},
                          {640, 480, 2},
                          {720, 480, 3},
                          {720, 576, 4},
                          {1280, 480, 5},
                          {640, 360, 6},
                          {640, 390, 6},
                          {800, 600, 0},
                          {1920, 1080, 0},
                          {0, 0, 0}})
        EXPECT_EQ(ResolutionCode(c.w, c.h), c.code) << c.w << "x" << c.h;
}
