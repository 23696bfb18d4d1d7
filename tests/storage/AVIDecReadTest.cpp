// Reading frames and packets, and seeking, in camera-style files.
#include "AviDecTestSupport.h"

using zrtest::AviBuilder;
using zrtest::Bytes;

namespace {

constexpr int64_t kDur = 33333000;  // ns per frame at 33333 us
constexpr int64_t kSecond = 1000000000;

// Each number stands for one second of the recording, its video frames followed by one sound
// chunk: {2, 3} gives two frames, a sound, three frames, a sound.
AviBuilder Camera(std::vector<int> framesPerSecond, bool index = true)
{
    AviBuilder b;
    b.index = index;
    b.CameraSeconds(framesPerSecond);
    return b;
}

}  // namespace

// ---- sequential reads --------------------------------------------------------

TEST_F(AviDecTest, ReadsEveryFrameAndPacketInOrderWithAndWithoutIndex)
{
    for (bool index : {true, false}) {
        ASSERT_EQ(Open(Camera({30, 30, 30}, index)), 0);
        const auto video = AllVideo();
        ASSERT_EQ(video.size(), 90u) << "index " << index;
        // Times are the index times the frame duration, so frame 89 stands at 2966637000 ns. Video
        // and sound chunks are numbered apart, which is why frame 1 and packet 1 both carry number
        // 1.
        for (int i = 0; i < 90; ++i)
            EXPECT_EQ(video[i], (ReadBack{i, i * kDur, 100, uint32_t(i)})) << "index " << index << " frame " << i;
        const auto audio = AllAudio();
        ASSERT_EQ(audio.size(), 3u) << "index " << index;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(audio[i], (ReadBack{i, i * kSecond, 8192, uint32_t(i)})) << "index " << index;
    }
}

TEST_F(AviDecTest, AudioFallsBackToSearchWhenASecondIsShort)
{
    // The fast path expects an audio entry fps entries on; 28 frames break that.
    ASSERT_EQ(Open(Camera({28, 30, 31})), 0);
    const auto audio = AllAudio();
    ASSERT_EQ(audio.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(audio[i].number, i);
}

TEST_F(AviDecTest, SkipCountsFramesAndAdvancesTheIndex)
{
    // Of the 60 frames, ReadVideo passes over 4 and returns frame 4, SkipVideo(10) passes over 5
    // to 14, and the next read returns 15. Skipping 100 more runs past frame 59.
    ASSERT_EQ(Open(Camera({30, 30})), 0);
    MediaFrame* frame = nullptr;
    ASSERT_NE(m_dec.ReadVideo(&frame, 4), nullptr);
    EXPECT_EQ(frame->frameIndex, 4);
    EXPECT_EQ(Summary(0, 0, frame->dataSize, frame->data).number, 4u);
    m_dec.SkipVideo(10);
    ASSERT_NE(m_dec.ReadVideo(&frame, 0), nullptr);
    EXPECT_EQ(frame->frameIndex, 15);
    EXPECT_EQ(frame->timeNs, 15 * kDur);
    EXPECT_EQ(m_dec.ReadVideo(&frame, 100), nullptr) << "skipping past the end ends the stream";
    m_dec.ReleaseFrame(frame);
    // A skipped packet still counts towards the time: the next one is number 1, at one second. Its
    // index is 0 because NextAudio puts 0 there for a packet it could read.
    m_dec.SkipAudio();
    EXPECT_EQ(NextAudio(), (ReadBack{0, kSecond, 8192, 1}));
}

TEST_F(AviDecTest, ZeroTotalFramesYieldsOneFrameAndNoSound)
{
    AviBuilder b = Camera({30, 30});
    // The header's count wins over the 60 frames and two sounds that are in the file. Index -1
    // below is NextAudio's mark for no packet.
    b.totalFrames = 0;
    ASSERT_EQ(Open(b), 0);
    EXPECT_EQ(AllVideo().size(), 1u);
    EXPECT_EQ(NextAudio().index, -1);
    EXPECT_EQ(m_dec.SeekVideo(10), -1);
}

TEST_F(AviDecTest, ChunksComeInFileOrder)
{
    for (bool index : {true, false}) {
        ASSERT_EQ(Open(Camera({2, 3}, index)), 0);
        std::vector<uint32_t> ids;
        MediaChunk* chunk = nullptr;
        while (ids.size() < 100 && m_dec.ReadChunk(&chunk))
            ids.push_back(chunk->id);
        m_dec.FreeChunk(chunk);
        const uint32_t V = FourCC("00dc"), A = FourCC("01wb");
        EXPECT_EQ(ids, (std::vector<uint32_t>{V, V, A, V, V, V, A})) << "index " << index;
        // Seven chunks were read, but the two sounds do not move the frame index.
        EXPECT_EQ(m_dec.GetFrameIndex(), 5);
    }
}

// ---- seeking -----------------------------------------------------------------

TEST_F(AviDecTest, SeekLandsOnTheFirstFrameOfTheSecond)
{
    // A seek lands on the first frame of the target's second, then counts dummy frames until the
    // time is a whole number of 30-frame seconds. With {28, 30, 30} and target 40 it lands on 28,
    // and 2 dummies make 30, or one second. With {31, 30, 30} it lands on 31, and 29 dummies make
    // 60, so the sound goes on at two seconds as well.
    struct Case {
        std::vector<int> seconds;
        int32_t target;
        int32_t landed;
        int32_t dummies;
        int64_t nextVideoTime;  // in frame durations
        int64_t nextAudioTime;  // in seconds
    };
    const Case cases[] = {
        {{30, 30, 30}, 0, 0, 0, 0, 0},     {{30, 30, 30}, 29, 0, 0, 0, 0},   {{30, 30, 30}, 30, 30, 0, 30, 1},
        {{30, 30, 30}, 45, 30, 0, 30, 1},  {{30, 30, 30}, 89, 60, 0, 60, 2}, {{28, 30, 30}, 40, 28, 2, 30, 1},
        {{31, 30, 30}, 40, 31, 29, 60, 2},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Open(Camera(c.seconds)), 0);
        EXPECT_EQ(m_dec.SeekVideo(c.target), c.landed) << "target " << c.target;
        EXPECT_EQ(m_dec.DummyFrames(), c.dummies) << "target " << c.target;
        EXPECT_EQ(m_dec.GetPosition(), c.landed * kDur) << "dummy frames are not part of the position";
        const ReadBack v = NextVideo();
        EXPECT_EQ(v.index, c.landed);
        EXPECT_EQ(v.number, uint32_t(c.landed));
        EXPECT_EQ(v.timeNs, c.nextVideoTime * kDur) << "target " << c.target;
        EXPECT_EQ(NextAudio().timeNs, c.nextAudioTime * kSecond) << "target " << c.target;
    }
}

TEST_F(AviDecTest, SeekWithoutAudioNearbyLandsThirtyOneFramesOn)
{
    AviBuilder b;
    for (int i = 0; i < 200; ++i)
        b.Video();
    ASSERT_EQ(Open(b), 0);
    // No sound chunk marks where a second begins, so the seek ends at 50 + 31 = 81 and not at or
    // before the target.
    EXPECT_EQ(m_dec.SeekVideo(50), 81);
    EXPECT_EQ(NextVideo().number, 81u);
}

TEST_F(AviDecTest, SeekNeedsAnIndex)
{
    ASSERT_EQ(Open(Camera({30, 30}, false)), 0);
    EXPECT_EQ(m_dec.SeekVideo(40), -1);
    AviBuilder empty;
    // The header promises five frames but no chunk is added. That answers 0, while a file without
    // an index answers -1.
    empty.totalFrames = 5;
    ASSERT_EQ(Open(empty), 0);
    EXPECT_EQ(m_dec.SeekVideo(3), 0) << "an empty index answers 0";
}

TEST_F(AviDecTest, SeekThenReadToTheEnd)
{
    ASSERT_EQ(Open(Camera({30, 30, 30})), 0);
    ASSERT_EQ(m_dec.SeekVideo(70), 60);
    EXPECT_EQ(AllVideo().size(), 30u);
    ASSERT_EQ(m_dec.SeekVideo(0), 0);
    EXPECT_EQ(AllVideo().size(), 90u);
    EXPECT_EQ(AllAudio().size(), 3u);
}

// ---- buffers and sharing -----------------------------------------------------

TEST_F(AviDecTest, FramesAndPacketsTooSmallForTheChunkComeBackEmpty)
{
    AviBuilder b;
    b.Video(50).Video(5000).Video(60);
    for (int i = 0; i < 27; ++i)
        b.Video(50);
    b.Audio(8192);
    ASSERT_EQ(Open(b), 0);

    MediaVideoFormat format{kCodecMjpeg, 64, 48, 0};
    uint8_t ring[1000];
    MediaFrame into{};
    into.data = ring;
    into.capacity = sizeof ring;
    into.refCount = 1;
    ASSERT_NE(m_dec.ReadVideoInto(&into, 0), nullptr);
    EXPECT_EQ(into.dataSize, 50u);
    // The call still returns the frame and moves on; dataSize 0 is the sign that nothing was read.
    // The third read therefore yields frame 2 and does not meet the big chunk again.
    ASSERT_NE(m_dec.ReadVideoInto(&into, 0), nullptr);
    EXPECT_EQ(into.dataSize, 0u) << "a chunk that does not fit is not read into a foreign buffer";
    ASSERT_NE(m_dec.ReadVideoInto(&into, 0), nullptr);
    EXPECT_EQ(into.dataSize, 60u);
    EXPECT_EQ(into.frameIndex, 2);

    // A frame of the reader's own grows to the chunk.
    ASSERT_EQ(m_dec.SeekVideo(0), 0);
    MediaFrame* own = MediaFrameAlloc(format, 16);
    // Skipping one frame reaches the 5000-byte chunk, far more than the 16 bytes allocated.
    // ReadVideo takes the pointer's address, so own is what must be released afterwards.
    ASSERT_NE(m_dec.ReadVideo(&own, 1), nullptr);
    EXPECT_EQ(own->dataSize, 5000u);
    EXPECT_EQ(Summary(0, 0, own->dataSize, own->data).number, 1u);
    m_dec.ReleaseFrame(own);

    uint8_t small[sizeof(MediaPacket) + 100];
    auto* packet = reinterpret_cast<MediaPacket*>(small);
    *packet = MediaPacket{};
    packet->payload = small + sizeof(MediaPacket);
    packet->capacity = 100;
    ASSERT_NE(m_dec.ReadAudioInto(packet), nullptr);
    EXPECT_EQ(packet->payloadSize, 0u);
    EXPECT_EQ(packet->timeNs, 0);
}

TEST_F(AviDecTest, ReadAudioRemakesAPacketTooSmall)
{
    ASSERT_EQ(Open(Camera({30})), 0);
    MediaPacket* packet = MediaPacketAlloc(10);
    ASSERT_NE(m_dec.ReadAudio(&packet), nullptr);
    EXPECT_EQ(packet->payloadSize, 8192u);
    EXPECT_GE(packet->capacity, 8192u);
    m_dec.FreePacket(packet);
}

TEST(MediaFrameSharing, FreedOnlyAtTheLastRelease)
{
    // Static because a lambda that becomes a plain function pointer cannot capture a local. It
    // keeps its value when the test is repeated in one process, hence the reset.
    static int released;
    released = 0;
    MediaFrame frame{};
    frame.refCount = 1;
    frame.release = [](MediaFrame*) { ++released; };
    ++frame.refCount;  // a second holder
    MediaFrameRelease(&frame);
    EXPECT_EQ(released, 0);
    MediaFrameRelease(&frame);
    EXPECT_EQ(released, 1);
    MediaFrameRelease(nullptr);
}
