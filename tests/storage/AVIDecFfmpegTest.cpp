// Files that FFmpeg writes, read back and compared with what ffprobe sees in them.
#include "AviDecTestSupport.h"
#include "support/Ffprobe.h"

namespace {

const std::string kAdpcm = std::string(ZRPLAY_TEST_DATA_DIR) + "/ff_mjpeg_adpcm.avi";
const std::string kPcm = std::string(ZRPLAY_TEST_DATA_DIR) + "/ff_mjpeg_pcm.avi";

std::vector<int64_t> ProbedSizes(const std::string& path, int stream)
{
    std::vector<int64_t> sizes;
    for (const auto& p : zrtest::ProbePackets(path))
        if (p.stream == stream)
            sizes.push_back(p.size);
    return sizes;
}

}  // namespace

TEST_F(AviDecTest, FfmpegMjpegWithImaAdpcmMatchesFfprobe)
{
    ASSERT_EQ(m_dec.Open(kAdpcm.c_str(), 1), 0);
    const MediaVideoFormat* video = m_dec.GetVideoFormat();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->codec, kCodecMjpeg);
    EXPECT_EQ(video->width, 320);
    EXPECT_EQ(video->height, 240);
    EXPECT_EQ(m_dec.GetFps(), 30u);
    EXPECT_EQ(m_dec.GetTotalFrames(), 90u);
    EXPECT_EQ(m_dec.GetFrameDuration(), 33333000u);
    const MediaAudioFormat* audio = m_dec.GetAudioFormat();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->type, 1) << "mono 4-bit IMA-ADPCM";
    EXPECT_EQ(audio->sampleRate, 16160);
    EXPECT_EQ(m_dec.GetWaveFormat()->blockAlign, 256);

    const std::vector<int64_t> probedVideo = ProbedSizes(kAdpcm, 0);
    ASSERT_EQ(probedVideo.size(), 90u);
    MediaFrame* frame = nullptr;
    for (int i = 0; i < 90; ++i) {
        ASSERT_NE(m_dec.ReadNextVideo(&frame), nullptr) << i;
        EXPECT_EQ(frame->frameIndex, i);
        EXPECT_EQ(frame->timeNs, int64_t(i) * 33333000);
        EXPECT_EQ(int64_t(frame->dataSize), probedVideo[i]) << i;
        ASSERT_GE(frame->dataSize, 4u);
        EXPECT_EQ(frame->data[0], 0xFF);
        EXPECT_EQ(frame->data[1], 0xD8) << "each frame is a JPEG picture";
        EXPECT_EQ(frame->data[frame->dataSize - 2], 0xFF);
        EXPECT_EQ(frame->data[frame->dataSize - 1], 0xD9);
    }
    EXPECT_EQ(m_dec.ReadNextVideo(&frame), nullptr);
    m_dec.ReleaseFrame(frame);

    std::vector<int64_t> sizes;
    for (const ReadBack& p : AllAudio())
        sizes.push_back(p.size);
    EXPECT_EQ(sizes, ProbedSizes(kAdpcm, 1));
}

TEST_F(AviDecTest, FfmpegMjpegWithPcmStereo)
{
    ASSERT_EQ(m_dec.Open(kPcm.c_str(), 1), 0);
    EXPECT_EQ(m_dec.GetFps(), 25u);
    ASSERT_NE(m_dec.GetAudioFormat(), nullptr);
    EXPECT_EQ(m_dec.GetAudioFormat()->type, 4) << "16-bit stereo";
    EXPECT_EQ(m_dec.GetAudioFormat()->sampleRate, 8000);
    EXPECT_EQ(AllVideo().size(), ProbedSizes(kPcm, 0).size());
}

TEST_F(AviDecTest, FfmpegFileSeeksToAFrame)
{
    // FFmpeg interleaves short audio chunks, not one per second: the seek still
    // lands on a frame at or before the target and reads on from there.
    ASSERT_EQ(m_dec.Open(kAdpcm.c_str(), 1), 0);
    const int32_t landed = m_dec.SeekVideo(45);
    ASSERT_GE(landed, 0);
    EXPECT_LE(landed, 45);
    const ReadBack next = NextVideo();
    EXPECT_EQ(next.index, landed);
    EXPECT_EQ(int64_t(AllVideo().size()), 90 - landed - 1);
}

TEST_F(AviDecTest, FfmpegFileCutBeforeItsIndexReadsByWalking)
{
    // As a recording looks when the power went before the index was written;
    // FFmpeg pads odd chunks to even sizes, which the walk must follow.
    zrtest::Bytes bytes = zrtest::ReadFile(kAdpcm);
    const int64_t idx1 = zrtest::FindFourCC(bytes, "idx1");
    ASSERT_GT(idx1, 0);
    bytes.resize(size_t(idx1));
    ASSERT_EQ(OpenBytes(bytes), 0);
    EXPECT_EQ(m_dec.SeekVideo(10), -1);
    EXPECT_EQ(AllVideo().size(), 90u);
    EXPECT_EQ(AllAudio().size(), ProbedSizes(kAdpcm, 1).size());
}
