// Stand-alone JPEG files from camera frames, with and without an EXIF position,
// read back by Qt's decoder and by exiv2.
#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <map>
#include <sstream>

#include "media/JpegFiles.h"
#include "media/JpegTables.h"
#include "support/Ffprobe.h"
#include "support/JpegFixtures.h"

using zrtest::Bytes;

namespace {

// The camera-style input shared by the tests, derived from a stored JPEG. Its picture is red on
// the left and blue on the right, which the colour checks below rely on.
Bytes CameraFrame() { return zrtest::CameraFrameFromJpeg(zrtest::TestDataFile("two_cameras.jpg")); }

// Copies through memcpy because the offsets need not be aligned. The value is taken in host byte
// order, which suits the little-endian EXIF fields on a little-endian machine.
uint32_t U32(const Bytes& b, size_t pos)
{
    uint32_t v;
    std::memcpy(&v, b.data() + pos, 4);
    return v;
}

// Red, green and blue of a pixel, each 0..255.
std::array<int, 3> Rgb(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

// The tolerance of 12 per channel leaves room for JPEG's lossy coding and colour conversion, while
// still telling red from blue.
void ExpectColour(const QImage& image, int x, int y, std::array<int, 3> expected)
{
    const auto got = Rgb(image, x, y);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], expected[i], 12) << "channel " << i << " at " << x << "," << y;
}

// Every tag exiv2 finds, key to raw value.
std::map<std::string, std::string> Exiv2(const std::string& path)
{
    std::map<std::string, std::string> tags;
    // Error output is merged in, so a message from the tool is parsed like any other line. The
    // path stands in single quotes and must not contain one itself.
    std::istringstream lines(zrtest::RunCommand("exiv2 -q -Pkv '" + path + "' 2>&1"));
    std::string line;
    while (std::getline(lines, line)) {
        // The key ends at the first space and the value starts at the next non-space, so padding
        // between them is dropped. A line without a space leaves both positions at npos and is
        // skipped.
        const size_t gap = line.find(' ');
        const size_t value = line.find_first_not_of(' ', gap);
        if (gap != std::string::npos && value != std::string::npos)
            tags[line.substr(0, gap)] = line.substr(value);
    }
    return tags;
}

}  // namespace

TEST(JpegTables, StandardDhtSegmentHoldsTheFourTablesInOrder)
{
    const auto& dht = StandardDhtSegment();
    // The segment is a 2-byte marker and a length of 418 that counts itself but not the marker.
    // Each DC table takes 1 + 16 + 12 = 29 bytes and each AC table 1 + 16 + 162 = 179, so 4 + 2 x
    // 29 + 2 x 179 = 420. The offsets below follow from these sizes.
    ASSERT_EQ(dht.size(), 420u);
    EXPECT_EQ(dht[0], 0xFF);
    EXPECT_EQ(dht[1], 0xC4);
    EXPECT_EQ((dht[2] << 8) | dht[3], 418);
    EXPECT_EQ(dht[4], 0x00) << "luminance DC";
    EXPECT_EQ(dht[4 + 29], 0x01) << "chrominance DC";
    EXPECT_EQ(dht[4 + 58], 0x10) << "luminance AC";
    EXPECT_EQ(dht[4 + 58 + 179], 0x11) << "chrominance AC";
}

TEST(JpegPictureStart, SkipsLeadingApplicationAndCommentSegments)
{
    const Bytes camera = CameraFrame();
    ASSERT_FALSE(camera.empty());
    // Two bytes of start marker and an 18-byte application segment come before the picture.
    EXPECT_EQ(JpegPictureStart(camera.data(), camera.size()), 20u);
    const Bytes encoder = zrtest::TestDataFile("green_420.jpg");  // FFmpeg: JFIF APP0, then a "Lavc" comment
    const size_t start = JpegPictureStart(encoder.data(), encoder.size());
    EXPECT_GT(start, 20u);
    EXPECT_EQ(encoder[start], 0xFF);
    // 0xFE marks a comment segment, so the start must lie beyond the encoder's comment and not
    // just beyond the first segment.
    EXPECT_NE(encoder[start + 1], 0xFE);

    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each of these must answer 0, which cannot be a real start because the start-of-image marker
    // fills the first two bytes. A segment length counts its own two bytes, so 1 is impossible,
    // while 2 is an empty segment that here ends exactly at the end of the data.
    const Case bad[] = {
        {"empty", {}},
        {"no start of image", {0x00, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0, 0}},
        {"too short", {0xFF, 0xD8}},
        {"segment longer than the data", {0xFF, 0xD8, 0xFF, 0xE0, 0x40, 0x00, 0, 0}},
        {"segment length below 2", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xDB}},
        {"nothing after the segments", {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x02}},
    };
    for (const Case& c : bad)
        EXPECT_EQ(JpegPictureStart(c.bytes.data(), c.bytes.size()), 0u) << c.what;
}

TEST(SaveJPEG, CameraFrameBecomesAJpegThatQtAndFfmpegDecode)
{
    const Bytes frame = CameraFrame();
    const std::string path = zrtest::TempPath("snap.jpg");
    ASSERT_TRUE(SaveJPEG(frame.data(), frame.size(), path.c_str()));
    const Bytes file = zrtest::ReadFile(path);
    // A new 20-byte head and the 420-byte table segment replace the frame's first 20 bytes.
    EXPECT_EQ(file.size(), 440 + frame.size() - 20);
    EXPECT_EQ(std::memcmp(file.data() + 6, "JFIF", 5), 0);
    EXPECT_EQ(std::memcmp(file.data() + 20, StandardDhtSegment().data(), 420), 0);

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path)));
    EXPECT_EQ(image.width(), 1280);
    ExpectColour(image, 100, 240, {255, 0, 0});
    ExpectColour(image, 1000, 240, {0, 0, 255});
    EXPECT_EQ(zrtest::ProbeStream(path, 0, "width"), "1280");
}

TEST(SaveJPEG, RefusesWhatIsNotAJpegAndReportsUnwritableFiles)
{
    const Bytes junk(100, 0x42);
    const std::string path = zrtest::TempPath("junk.jpg");
    EXPECT_FALSE(SaveJPEG(junk.data(), junk.size(), path.c_str()));
    EXPECT_TRUE(zrtest::ReadFile(path).empty()) << "no file for a frame that is not a JPEG";
    const Bytes frame = CameraFrame();
    // The frame is valid from here on, so these failures come from the path alone. SaveExifJPEG
    // reports failure as -1 and success as 0, where the other two return a bool.
    EXPECT_FALSE(SaveJPEG(frame.data(), frame.size(), "/nonexistent/dir/a.jpg"));
    EXPECT_FALSE(SaveJPEG2(frame.data(), frame.size(), "/nonexistent/dir/a.jpg"));
    EXPECT_EQ(SaveExifJPEG(frame.data(), frame.size(), {1, 1, 1}, "/nonexistent/dir/a.jpg"), -1);
    // This device opens normally and fails on writing with "no space left". With buffered output
    // the error may surface only at the flush or close, so checking the open alone would not pass.
    EXPECT_FALSE(SaveJPEG(frame.data(), frame.size(), "/dev/full")) << "a failed write is a failure";
}

TEST(SaveJPEG2, WritesTheBytesUnchanged)
{
    const Bytes jpeg = zrtest::TestDataFile("green_420.jpg");
    const std::string path = zrtest::TempPath("copy.jpg");
    ASSERT_TRUE(SaveJPEG2(jpeg.data(), jpeg.size(), path.c_str()));
    EXPECT_EQ(zrtest::ReadFile(path), jpeg);
}

// ---- EXIF --------------------------------------------------------------------

TEST(ExifGpsHead, PositionAsDegreesMinutesSecondsAndSpeedInTenths)
{
    struct Case {
        JpegGpsPosition gps;
        char latRef, lonRef;
        uint32_t lat[3], lon[3], speedTenths;
    };
    // The fraction is multiplied by 60 twice and cut off, not rounded: 13.404954 gives 24.297
    // minutes, then 17.83 seconds, stored as 17. The sign goes into the reference letter, and a
    // coordinate of exactly 0 counts as S or W. Speed is cut to tenths, so 12.34 becomes 123.
    const Case cases[] = {
        {{22.5, 114.25, 63.5}, 'N', 'E', {22, 30, 0}, {114, 15, 0}, 635},
        {{-33.5, -70.75, 0}, 'S', 'W', {33, 30, 0}, {70, 45, 0}, 0},
        {{0, 0, 12.34}, 'S', 'W', {0, 0, 0}, {0, 0, 0}, 123},
        {{52.520008, 13.404954, 100}, 'N', 'E', {52, 31, 12}, {13, 24, 17}, 1000},
    };
    for (const Case& c : cases) {
        const Bytes head = ExifGpsHead(c.gps);
        // 20 bytes of head, a 2-byte marker and the 180 bytes counted by the length field add up
        // to 202.
        ASSERT_EQ(head.size(), 202u);
        EXPECT_EQ(head[22], 0);
        EXPECT_EQ(head[23], 180) << "APP1 length";
        EXPECT_EQ(std::memcmp(head.data() + 24, "Exif\0\0II*\0", 10), 0);
        EXPECT_EQ(head[78], uint8_t(c.latRef));
        EXPECT_EQ(head[102], uint8_t(c.lonRef));
        // Each part is a fraction of two 32-bit numbers, numerator first, hence the stride of 8.
        // Latitude starts at 146, and longitude follows 3 x 8 bytes later at 170.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(U32(head, 146 + 8 * i), c.lat[i]) << c.gps.latitude << " part " << i;
            EXPECT_EQ(U32(head, 150 + 8 * i), 1u);
            EXPECT_EQ(U32(head, 170 + 8 * i), c.lon[i]) << c.gps.longitude << " part " << i;
        }
        EXPECT_EQ(U32(head, 194), c.speedTenths);
        EXPECT_EQ(U32(head, 198), 10u);
    }
}

TEST(SaveExifJPEG, PositionReadsBackInExiv2AndThePictureDecodes)
{
    const Bytes frame = CameraFrame();
    const std::string path = zrtest::TempPath("exif.jpg");
    // Capturing must begin before the call, because the success message checked below goes to
    // stdout.
    testing::internal::CaptureStdout();
    ASSERT_EQ(SaveExifJPEG(frame.data(), frame.size(), {22.5, -114.25, 63.5}, path.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wrote file " + path + "\n");
    const Bytes file = zrtest::ReadFile(path);
    // The 202-byte EXIF head plus the 420-byte tables make 622.
    EXPECT_EQ(file.size(), 622 + frame.size() - 20);

    // Not const, since looking up with [] inserts an empty value for a missing tag; the comparison
    // then fails with a readable message.
    auto tags = Exiv2(path);
    EXPECT_EQ(tags["Exif.GPSInfo.GPSVersionID"], "2 2 0 0");
    EXPECT_EQ(tags["Exif.GPSInfo.GPSLatitudeRef"], "N");
    EXPECT_EQ(tags["Exif.GPSInfo.GPSLatitude"], "22/1 30/1 0/1");
    EXPECT_EQ(tags["Exif.GPSInfo.GPSLongitudeRef"], "W");
    EXPECT_EQ(tags["Exif.GPSInfo.GPSLongitude"], "114/1 15/1 0/1");
    EXPECT_EQ(tags["Exif.GPSInfo.GPSSpeedRef"], "K");
    EXPECT_EQ(tags["Exif.GPSInfo.GPSSpeed"], "635/10");

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path)));
    ExpectColour(image, 1000, 100, {0, 0, 255});
}

TEST(SaveExifJPEG, EncoderMadePictureLosesItsOwnHeadSegments)
{
    const Bytes jpeg = zrtest::TestDataFile("green_420.jpg");
    const std::string path = zrtest::TempPath("exif2.jpg");
    testing::internal::CaptureStdout();
    ASSERT_EQ(SaveExifJPEG(jpeg.data(), jpeg.size(), {1, 2, 3}, path.c_str()), 0);
    // Ends the capture started above; the text itself is not of interest here.
    testing::internal::GetCapturedStdout();
    const Bytes file = zrtest::ReadFile(path);
    // Everything before the picture start is dropped, however many segments the encoder wrote
    // there.
    EXPECT_EQ(file.size(), 622 + jpeg.size() - JpegPictureStart(jpeg.data(), jpeg.size()));
    EXPECT_EQ(zrtest::FindFourCC(file, "Lavc"), -1) << "the encoder's comment is not carried over";
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path)));
    ExpectColour(image, 160, 120, {0, 0xC0, 0});
}
