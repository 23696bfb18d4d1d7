// Decoding a camera frame, cutting one camera out and encoding it again.
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "media/FFCodec.h"
#include "support/JpegFixtures.h"

using zrtest::Bytes;

namespace {

// Sets up an MJPEG decoder in the codec and decodes one picture; null when the decoder does not
// open or the bytes give no picture. The packet only points at the bytes, so they must stay alive
// during the call.
AVFrame* Decode(FFCodec& codec, const Bytes& bytes)
{
    if (!codec.InitDecoder(AV_CODEC_ID_MJPEG) || codec.OpenDecoder() != 0)
        return nullptr;
    AVPacket* packet = codec.GetPacket();
    packet->data = const_cast<uint8_t*>(bytes.data());
    packet->size = int(bytes.size());
    return codec.DecodeVideo(packet);
}

// Encodes with the camera's settings and answers the JPEG.
Bytes Encode(FFCodec& codec, const AVFrame* picture, int width, int height)
{
    AVCodecContext* encoder = codec.InitEncoder(AV_CODEC_ID_MJPEG);
    if (!encoder)
        return {};
    SetCameraEncoder(encoder, width, height);
    if (codec.OpenEncoder() != 0)
        return {};
    std::vector<uint8_t> buffer(size_t(width) * height * 3);
    // The buffer has three bytes a pixel, 921600 for 640 x 480. Only the n bytes reported as
    // written are returned, and a failed encode gives an empty result.
    const int n = codec.EncodeVideo(picture, buffer.data(), int(buffer.size()));
    return n > 0 ? Bytes(buffer.begin(), buffer.begin() + n) : Bytes{};
}

// An image that does not load gives 0, whose red and blue are both 0, so it fails the check for
// either camera's colour.
QRgb CentrePixel(const Bytes& jpeg)
{
    QImage image;
    if (!image.loadFromData(jpeg.data(), int(jpeg.size()), "JPEG"))
        return 0;
    return image.pixel(image.width() / 2, image.height() / 2);
}

}  // namespace

TEST(FFCodec, DecodesTheCameraFrameWithoutHuffmanTables)
{
    FFCodec codec;
    const Bytes frame = zrtest::CameraFrameFromJpeg(zrtest::TestDataFile("two_cameras.jpg"));
    AVFrame* picture = Decode(codec, frame);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 1280);
    EXPECT_EQ(picture->height, 480);
    EXPECT_EQ(picture->format, AV_PIX_FMT_YUVJ422P);
}

TEST(FFCodec, OneCameraCutAndEncodedAgain)
{
    const Bytes frame = zrtest::CameraFrameFromJpeg(zrtest::TestDataFile("two_cameras.jpg"));
    struct Case {
        int left;
        int red, blue;
    };
    // The frame holds two pictures of 640 x 480 side by side, red on the left and blue on the
    // right, so the centre colour tells which one was cut out.
    for (const Case& c : {Case{0, 255, 0}, Case{640, 0, 255}}) {
        FFCodec codec;
        AVFrame* picture = Decode(codec, frame);
        ASSERT_NE(picture, nullptr);
        AVFrame* half = codec.CropPicture(picture, 0, c.left);
        ASSERT_NE(half, nullptr);
        // The crop moves the top left corner and keeps everything to the right of it: left 640
        // leaves 640 columns, left 0 all 1280. The encoder is still set to 640, so a red centre in
        // the first case shows that it took the left 640 columns. Squeezing both cameras in would
        // put their seam at the centre.
        EXPECT_EQ(half->width, 1280 - c.left);
        const Bytes jpeg = Encode(codec, half, 640, 480);
        ASSERT_FALSE(jpeg.empty()) << c.left;
        const QRgb centre = CentrePixel(jpeg);
        EXPECT_NEAR(qRed(centre), c.red, 6) << "left " << c.left;
        EXPECT_NEAR(qBlue(centre), c.blue, 6) << "left " << c.left;
        EXPECT_NEAR(qGreen(centre), 0, 6) << "left " << c.left;
    }
}

TEST(FFCodec, CropStaysInsideThePicture)
{
    FFCodec codec;
    const Bytes single = zrtest::TestDataFile("green_420.jpg");  // 320 x 240
    AVFrame* picture = Decode(codec, single);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(codec.CropPicture(picture, 0, 640), nullptr) << "no right camera in a one-camera frame";
    // The picture has rows 0 to 239, so a top of 240 already leaves nothing to cut.
    EXPECT_EQ(codec.CropPicture(picture, 240, 0), nullptr);
    EXPECT_EQ(codec.CropPicture(picture, -2, 0), nullptr);
    // In 4:2:0 one chroma sample covers two columns, so an odd left edge would split it.
    EXPECT_EQ(codec.CropPicture(picture, 0, 3), nullptr) << "not on a chroma sample";
    EXPECT_EQ(codec.CropPicture(nullptr, 0, 0), nullptr);
    // The rest of the picture remains: 320 - 160 columns and 240 - 120 rows.
    AVFrame* corner = codec.CropPicture(picture, 120, 160);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->width, 160);
    EXPECT_EQ(corner->height, 120);
}

TEST(FFCodec, EncoderConvertsOtherFormatsAndSizes)
{
    FFCodec codec;
    AVFrame* picture = Decode(codec, zrtest::TestDataFile("green_420.jpg"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->format, AV_PIX_FMT_YUVJ420P);
    // A 320 x 240 picture goes into a 640 x 480 encoder, so it has to be scaled up on the way.
    const Bytes jpeg = Encode(codec, picture, 640, 480);
    ASSERT_FALSE(jpeg.empty());
    QImage image;
    ASSERT_TRUE(image.loadFromData(jpeg.data(), int(jpeg.size()), "JPEG"));
    EXPECT_EQ(image.width(), 640);
    // JPEG is lossy, so the green may differ from 192 by up to 6.
    EXPECT_NEAR(qGreen(image.pixel(320, 240)), 0xC0, 6);
}

TEST(FFCodec, RefusesWhatIsNotAPicture)
{
    FFCodec codec;
    const Bytes junk(2000, 0x11);
    EXPECT_EQ(Decode(codec, junk), nullptr);
    // These two bytes are a JPEG's start marker with nothing behind it. The same codec is set up
    // again after the failure above.
    EXPECT_EQ(Decode(codec, Bytes{0xFF, 0xD8}), nullptr);
    FFCodec unopened;
    AVPacket* packet = unopened.GetPacket();
    // Without an opened decoder or encoder both calls must report failure through their result.
    EXPECT_EQ(unopened.DecodeVideo(packet), nullptr);
    uint8_t buffer[16];
    EXPECT_LT(unopened.EncodeVideo(nullptr, buffer, 16), 0);
}

TEST(FFCodec, EncodedPictureThatDoesNotFitIsRefused)
{
    FFCodec codec;
    AVFrame* picture = Decode(codec, zrtest::TestDataFile("green_420.jpg"));
    ASSERT_NE(picture, nullptr);
    AVCodecContext* encoder = codec.InitEncoder(AV_CODEC_ID_MJPEG);
    ASSERT_NE(encoder, nullptr);
    SetCameraEncoder(encoder, 320, 240);
    ASSERT_EQ(codec.OpenEncoder(), 0);
    // No JPEG of this picture fits into 100 bytes; the call must answer with a negative value, not
    // with a length or a cut picture.
    uint8_t tiny[100];
    EXPECT_LT(codec.EncodeVideo(picture, tiny, sizeof tiny), 0);
}

// A one-camera export encodes every frame of a recording with one encoder.
TEST(FFCodec, EncodesARunOfPicturesWithGrowingTimeStamps)
{
    FFCodec codec;
    AVFrame* picture = Decode(codec, zrtest::TestDataFile("green_420.jpg"));
    ASSERT_NE(picture, nullptr);
    // Encodes the first picture and leaves the encoder open in the codec; the loop goes on with it
    // and does not set it up again.
    ASSERT_FALSE(Encode(codec, picture, 320, 240).empty());
    std::vector<uint8_t> buffer(320 * 240 * 3);
    for (int64_t pts = 1; pts < 4; ++pts) {
        // The same picture serves for each round; only its time stamp grows, from 1 to 3.
        picture->pts = pts;
        EXPECT_GT(codec.EncodeVideo(picture, buffer.data(), int(buffer.size())), 0) << pts;
    }
}
