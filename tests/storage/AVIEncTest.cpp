// Writing AVI files: the header laid out byte by byte, round trips through our
// reader and through ffprobe, continuation parts and write failures.
#include <gtest/gtest.h>

#include <cstring>

#include "storage/AVIDec.h"
#include "storage/AVIEnc.h"
#include "storage/DiskFileIO.h"
#include "support/AviBuilder.h"
#include "support/FaultyFileIO.h"
#include "support/Ffprobe.h"
#include "support/MemoryFileIO.h"

using zrtest::Bytes;
using zrtest::GetU32;

namespace {

const MediaVideoFormat kMjpeg{kCodecMjpeg, 320, 240, 0};
const AviStreamDesc kDesc{FourCC("MJPG"), FourCC("MJPG"), 3};
// 16160 samples a second of 16-bit mono make 32320 bytes, the length of one second of sound in
// these tests.
const MediaAudioFormat kPcmMono{3, 16160};

uint16_t GetU16(const Bytes& b, size_t pos)
{
    uint16_t v;
    std::memcpy(&v, b.data() + pos, 2);
    return v;
}

// The JPEG frames of an FFmpeg-made file, for writing real pictures.
std::vector<Bytes> FfmpegFrames()
{
    // Filled on the first call and kept for the process; callers get a copy. If the file cannot be
    // opened the list stays empty and is not read again, and WriteSeconds then stops at its size
    // check.
    static std::vector<Bytes> frames = [] {
        std::vector<Bytes> out;
        DiskFileIO file;
        AVIDec dec(&file);
        const std::string path = std::string(ZRPLAY_TEST_DATA_DIR) + "/ff_mjpeg_adpcm.avi";
        if (dec.Open(path.c_str(), 1) != 0)
            return out;
        MediaFrame* f = nullptr;
        while (dec.ReadNextVideo(&f))
            out.emplace_back(f->data, f->data + f->dataSize);
        dec.ReleaseFrame(f);
        return out;
    }();
    return frames;
}

// Borrows the bytes without copying them, so data must outlive the frame and a temporary must not
// be passed. The cast is needed because the frame's pointer is not const.
MediaFrame FrameOf(const Bytes& data)
{
    MediaFrame f{};
    f.codec = kCodecMjpeg;
    f.data = const_cast<uint8_t*>(data.data());
    f.dataSize = uint32_t(data.size());
    return f;
}

MediaPacket PacketOf(const Bytes& data)
{
    MediaPacket p{};
    p.payload = const_cast<uint8_t*>(data.data());
    p.payloadSize = uint32_t(data.size());
    return p;
}

// A pattern that wraps at 256: seed 1 gives 1, 14, 27 and so on. Two seeds differ in every byte,
// so a packet read back in the wrong second cannot pass for the right one.
Bytes Tone(uint32_t bytes, uint8_t seed)
{
    Bytes b(bytes);
    for (uint32_t i = 0; i < bytes; ++i)
        b[i] = uint8_t(seed + i * 13);
    return b;
}

}  // namespace

class AVIEncTest : public testing::Test {
protected:
    int Open(const MediaVideoFormat* video = &kMjpeg, const MediaAudioFormat* audio = &kPcmMono, int fps = 30)
    {
        m_path = zrtest::TempPath("out.avi");
        return m_enc.Open(m_path.c_str(), video, &kDesc, fps, audio);
    }
    // Camera-style: per second 30 real JPEG frames, then one second of sound.
    void WriteSeconds(int seconds)
    {
        const auto frames = FfmpegFrames();
        // A failed ASSERT leaves this method but not the test that called it, which then goes on
        // with whatever was written so far.
        ASSERT_GE(frames.size(), size_t(30 * seconds));
        for (int s = 0; s < seconds; ++s) {
            for (int i = 0; i < 30; ++i) {
                const MediaFrame f = FrameOf(frames[s * 30 + i]);
                ASSERT_EQ(m_enc.WriteVideo(&f), 0);
            }
            const Bytes tone = Tone(32320, uint8_t(s));
            const MediaPacket p = PacketOf(tone);
            ASSERT_EQ(m_enc.WriteAudio(&p), 0);
        }
    }

    DiskFileIO m_file;
    AVIEnc m_enc{&m_file};
    std::string m_path;
};

TEST_F(AVIEncTest, HeaderStandsWhereReadersLookForIt)
{
    ASSERT_EQ(Open(), 0);
    // 1001 is no multiple of 4, so the chunk must grow to 1004 bytes; the sizes and positions
    // below count on that.
    const Bytes frame(1001, 0xAB);
    const Bytes sound = Tone(32320, 1);
    const MediaFrame f = FrameOf(frame);
    const MediaPacket p = PacketOf(sound);
    ASSERT_EQ(m_enc.WriteVideo(&f), 0);
    ASSERT_EQ(m_enc.WriteAudio(&p), 0);
    ASSERT_EQ(m_enc.Finish(), 0);
    ASSERT_EQ(m_enc.Close(), 0);
    const Bytes b = zrtest::ReadFile(m_path);

    struct Field {
        size_t pos;
        uint32_t value;
    };
    // Each list ends where the next begins: its position plus 8 plus its size. The header list
    // gives 12 + 8 + 300 = 320, where the movi list starts, and the video stream list gives 88 + 8
    // + 108 = 204, where the audio one starts. A field added to the header therefore shifts
    // everything behind it. Time is stored as scale over rate: 33333 / 1000000 second a frame, and
    // 2 / 32320 second a sample, which is 16160 samples a second. The audio length at 256 counts
    // samples, not bytes.
    const Field fields[] = {
        {0, FourCC("RIFF")},
        {4, uint32_t(b.size() - 8)},
        {8, FourCC("AVI ")},
        {12, FourCC("LIST")},
        {16, 300},
        {20, FourCC("hdrl")},
        {24, FourCC("avih")},
        {28, 56},
        {32, 33333},
        {36, 32320},
        {44, 0x10},
        {48, 1},
        {56, 2},
        {64, 320},
        {68, 240},
        {88, FourCC("LIST")},
        {92, 108},
        {96, FourCC("strl")},
        {100, FourCC("strh")},
        {104, 48},
        {108, FourCC("vids")},
        {112, FourCC("MJPG")},
        {128, 33333},
        {132, 1000000},
        {140, 1},
        {156, FourCC("strf")},
        {160, 40},
        {164, 40},
        {168, 320},
        {172, 240},
        {180, FourCC("MJPG")},
        {184, 3 * 320 * 240},
        {204, FourCC("LIST")},
        {208, 84},
        {212, FourCC("strl")},
        {216, FourCC("strh")},
        {220, 48},
        {224, FourCC("auds")},
        {244, 2},
        {248, 32320},
        {256, 16160},
        {268, 2},
        {272, FourCC("strf")},
        {276, 16},
        {284, 16160},
        {288, 32320},
        {296, FourCC("LIST")},
        {300, 16},
        {304, FourCC("odml")},
        {308, FourCC("dmlh")},
        {312, 4},
        {316, 1},
        {320, FourCC("LIST")},
        {324, 4 + 8 + 1004 + 8 + 32320},
        {328, FourCC("movi")},
        {332, FourCC("00db")},
        {336, 1004},
        {332 + 8 + 1004, FourCC("01wb")},
        {332 + 8 + 1004 + 4, 32320},
    };
    for (const Field& field : fields)
        EXPECT_EQ(GetU32(b.data() + field.pos), field.value) << "at " << field.pos;
    EXPECT_EQ(GetU16(b, 176), 1) << "planes";
    EXPECT_EQ(GetU16(b, 178), 24) << "bit count";
    EXPECT_EQ(GetU16(b, 280), 1) << "PCM";
    EXPECT_EQ(GetU16(b, 282), 1) << "channels";
    EXPECT_EQ(GetU16(b, 292), 2) << "block align";
    EXPECT_EQ(GetU16(b, 294), 16) << "bits";
    EXPECT_EQ(b[332 + 8 + 1001], 0) << "the frame is padded with zeros to a multiple of 4";

    // The index follows the last chunk directly: the first chunk's position, then an 8-byte header
    // and the padded data for each of the two, 33672 in all.
    const size_t idx1 = 332 + 8 + 1004 + 8 + 32320;
    ASSERT_EQ(GetU32(b.data() + idx1), FourCC("idx1"));
    EXPECT_EQ(GetU32(b.data() + idx1 + 4), 32u);
    // Four words an entry: id, flags, offset, size. Offsets count from the movi word at 328, so 4
    // leads to the video chunk at 332 and 1016 to the sound at 1344. The size is the padded 1004,
    // not the 1001 bytes handed in.
    const uint32_t entries[] = {FourCC("00db"), 0x12, 4, 1004, FourCC("01wb"), 0, 4 + 8 + 1004, 32320};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(GetU32(b.data() + idx1 + 8 + 4 * i), entries[i]) << "index word " << i;
    EXPECT_EQ(b.size(), idx1 + 8 + 32);
}

TEST_F(AVIEncTest, WhatIsWrittenReadsBackFrameForFrame)
{
    ASSERT_EQ(Open(), 0);
    WriteSeconds(3);
    ASSERT_EQ(m_enc.Finish(), 0);
    ASSERT_EQ(m_enc.Close(), 0);
    EXPECT_FALSE(m_enc.IsOpen());

    DiskFileIO file;
    AVIDec dec(&file);
    ASSERT_EQ(dec.Open(m_path.c_str(), 1), 0);
    EXPECT_EQ(dec.GetFps(), 30u);
    EXPECT_EQ(dec.GetTotalFrames(), 90u);
    EXPECT_EQ(dec.GetFrameDuration(), 33333000u);
    ASSERT_NE(dec.GetAudioFormat(), nullptr);
    EXPECT_EQ(dec.GetAudioFormat()->type, 3);
    const auto frames = FfmpegFrames();
    MediaFrame* f = nullptr;
    for (int i = 0; i < 90; ++i) {
        ASSERT_NE(dec.ReadNextVideo(&f), nullptr) << i;
        // The reader returns the padding along with the picture, so the size is rounded up to a
        // multiple of 4 (1001 would come back as 1004) and the comparison below stops at the
        // original length.
        ASSERT_EQ(f->dataSize, (frames[i].size() + 3) & ~size_t{3}) << i;
        EXPECT_EQ(std::memcmp(f->data, frames[i].data(), frames[i].size()), 0) << i;
        EXPECT_EQ(f->timeNs, int64_t(i) * 33333000);
    }
    EXPECT_EQ(dec.ReadNextVideo(&f), nullptr);
    dec.ReleaseFrame(f);
    MediaPacket* p = nullptr;
    for (int s = 0; s < 3; ++s) {
        ASSERT_NE(dec.ReadAudio(&p), nullptr);
        EXPECT_EQ(Bytes(p->payload, p->payload + p->payloadSize), Tone(32320, uint8_t(s)));
        EXPECT_EQ(p->timeNs, s * 1000000000LL);
    }
    EXPECT_EQ(dec.ReadAudio(&p), nullptr);
    dec.FreePacket(p);
}

TEST_F(AVIEncTest, FfprobeReadsMjpegAndPcmWithTheRightLength)
{
    ASSERT_EQ(Open(), 0);
    WriteSeconds(3);
    ASSERT_EQ(m_enc.Finish(), 0);
    ASSERT_EQ(m_enc.Close(), 0);
    EXPECT_EQ(zrtest::ProbeStream(m_path, 0, "codec_name"), "mjpeg");
    EXPECT_EQ(zrtest::ProbeStream(m_path, 0, "width"), "320");
    EXPECT_EQ(zrtest::ProbeStream(m_path, 0, "nb_frames"), "90");
    EXPECT_EQ(zrtest::ProbeStream(m_path, 1, "codec_name"), "pcm_s16le");
    EXPECT_EQ(zrtest::ProbeStream(m_path, 1, "sample_rate"), "16160");
    EXPECT_EQ(zrtest::ProbeStream(m_path, 1, "channels"), "1");
    EXPECT_EQ(zrtest::ProbeStream(m_path, 1, "nb_frames"), "48480") << "three seconds of samples";
    // The leading 0 keeps std::stod from throwing when ffprobe gives no duration: an empty answer
    // becomes 0 and fails the check as a plain mismatch.
    EXPECT_NEAR(std::stod("0" + zrtest::ProbeStream(m_path, 0, "duration")), 3.0, 0.01);
    // nb_frames above can come from the header alone; counting packets proves that 90 video chunks
    // can be reached.
    int video_packets = 0;
    for (const auto& packet : zrtest::ProbePackets(m_path))
        video_packets += packet.stream == 0;
    EXPECT_EQ(video_packets, 90);
}

TEST_F(AVIEncTest, DummyVideoRepeatsTheLastFrameInTheIndexOnly)
{
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(m_enc.WriteDummyVideo(), -1) << "no frame to repeat yet";
    const Bytes data(400, 7);
    const MediaFrame f = FrameOf(data);
    ASSERT_EQ(m_enc.WriteVideo(&f), 0);
    const Bytes sound = Tone(100, 0);
    const MediaPacket p = PacketOf(sound);
    ASSERT_EQ(m_enc.WriteAudio(&p), 0);
    EXPECT_EQ(m_enc.WriteDummyVideo(), 0) << "repeats the video entry, not the audio one";
    ASSERT_EQ(m_enc.Finish(), 0);
    ASSERT_EQ(m_enc.Close(), 0);
    const Bytes b = zrtest::ReadFile(m_path);
    // The repeated frame counts in both header totals although its data is stored once.
    EXPECT_EQ(GetU32(b.data() + 48), 2u);
    EXPECT_EQ(GetU32(b.data() + 316), 2u) << "all parts";
    const int64_t idx1 = zrtest::FindFourCC(b, "idx1");
    ASSERT_GT(idx1, 0);
    // Three entries of 16 bytes: frame, sound, repeated frame.
    EXPECT_EQ(GetU32(b.data() + idx1 + 4), 48u);
    // The third entry equals the first in all its words, so both lead to the same chunk and the
    // reader gets the picture twice.
    EXPECT_EQ(std::memcmp(b.data() + idx1 + 8, b.data() + idx1 + 8 + 32, 16), 0);

    DiskFileIO file;
    AVIDec dec(&file);
    ASSERT_EQ(dec.Open(m_path.c_str(), 1), 0);
    MediaFrame* r = nullptr;
    int count = 0;
    for (; dec.ReadNextVideo(&r); ++count)
        EXPECT_EQ(r->data[0], 7) << count;
    dec.ReleaseFrame(r);
    EXPECT_EQ(count, 2);
}

TEST_F(AVIEncTest, ContinuationPartsStayReadableToTheEnd)
{
    // Set before Open, so that it holds from the first part on.
    m_enc.SetPartLimit(200000);
    ASSERT_EQ(Open(), 0);
    WriteSeconds(3);  // about 830 kB: four parts
    ASSERT_EQ(m_enc.Finish(), 0);
    ASSERT_EQ(m_enc.Close(), 0);
    const Bytes b = zrtest::ReadFile(m_path);
    EXPECT_EQ(zrtest::FindFourCC(b, "idx1"), -1) << "a file in parts has no idx1";
    EXPECT_EQ(GetU32(b.data() + 44), 0u) << "and no index flag";
    int parts = 0;
    // Starts behind the first RIFF, which is of type AVI and not AVIX, so parts counts
    // continuations alone.
    for (int64_t pos = 8 + GetU32(b.data() + 4); pos + 12 <= int64_t(b.size());
         pos += 8 + GetU32(b.data() + pos + 4), ++parts) {
        ASSERT_EQ(GetU32(b.data() + pos), FourCC("RIFF"));
        ASSERT_EQ(GetU32(b.data() + pos + 8), FourCC("AVIX"));
        // A continuation holds nothing but its movi list. The outer size covers the AVIX word (4)
        // and the list's own header (8) on top of the list's size, hence the 12.
        EXPECT_EQ(GetU32(b.data() + pos + 4), GetU32(b.data() + pos + 16) + 12) << "part sizes agree";
    }
    // Adds up the sizes the parts state, each with its 8-byte header. A gap, a cut-off tail or a
    // part that claims too much makes the sum differ from the file's length.
    EXPECT_EQ(
        size_t(8 + GetU32(b.data() + 4)) +
            [&] {
                size_t rest = 0;
                for (size_t pos = 8 + GetU32(b.data() + 4); pos + 8 <= b.size(); pos += 8 + GetU32(b.data() + pos + 4))
                    rest += 8 + GetU32(b.data() + pos + 4);
                return rest;
            }(),
        b.size())
        << "the parts cover the file exactly";
    EXPECT_GE(parts, 3);

    DiskFileIO file;
    AVIDec dec(&file);
    ASSERT_EQ(dec.Open(m_path.c_str(), 1), 0);
    EXPECT_EQ(dec.GetTotalFrames(), 90u) << "all parts";
    const auto frames = FfmpegFrames();
    MediaFrame* f = nullptr;
    int n = 0;
    for (; dec.ReadNextVideo(&f); ++n)
        ASSERT_EQ(std::memcmp(f->data, frames[n].data(), frames[n].size()), 0) << n;
    dec.ReleaseFrame(f);
    EXPECT_EQ(n, 90);
    int sounds = 0;
    MediaPacket* p = nullptr;
    while (dec.ReadAudio(&p))
        ++sounds;
    dec.FreePacket(p);
    EXPECT_EQ(sounds, 3);
    int probed = 0;
    for (const auto& packet : zrtest::ProbePackets(m_path))
        probed += packet.stream == 0;
    EXPECT_EQ(probed, 90) << "FFmpeg follows the parts as well";
}

TEST_F(AVIEncTest, OneStreamFilesLeaveTheOtherOut)
{
    ASSERT_EQ(Open(&kMjpeg, nullptr), 0);
    const Bytes data(64, 1);
    const MediaFrame f = FrameOf(data);
    ASSERT_EQ(m_enc.WriteVideo(&f), 0);
    ASSERT_EQ(m_enc.Finish(), 0);
    ASSERT_EQ(m_enc.Close(), 0);
    Bytes b = zrtest::ReadFile(m_path);
    EXPECT_EQ(GetU32(b.data() + 56), 1u);
    // Without the audio stream list, 8 + 84 = 92 bytes, what follows moves up: the odml list from
    // 296 to 204 and the movi word from 328 to 236.
    EXPECT_EQ(GetU32(b.data() + 204), FourCC("LIST"));
    EXPECT_EQ(GetU32(b.data() + 212), FourCC("odml"));
    EXPECT_EQ(GetU32(b.data() + 236), FourCC("movi"));
    EXPECT_EQ(zrtest::ProbeStream(m_path, 0, "codec_name"), "mjpeg");

    const MediaAudioFormat stereo{4, 8000};
    // The same writer is opened again after Close and must keep nothing of the video file. Sound
    // now is stream 0.
    ASSERT_EQ(Open(nullptr, &stereo), 0);
    const Bytes sound = Tone(3200, 0);
    const MediaPacket p = PacketOf(sound);
    ASSERT_EQ(m_enc.WriteAudio(&p), 0);
    ASSERT_EQ(m_enc.Finish(), 0);
    ASSERT_EQ(m_enc.Close(), 0);
    b = zrtest::ReadFile(m_path);
    EXPECT_EQ(GetU32(b.data() + 88), FourCC("LIST"));
    EXPECT_EQ(GetU32(b.data() + 96), FourCC("strl"));
    EXPECT_EQ(GetU32(b.data() + 108), FourCC("auds"));
    // The video stream list (116 bytes) and the odml list (24 bytes) are both gone: 328 - 116 - 24
    // = 188.
    EXPECT_EQ(GetU32(b.data() + 188), FourCC("movi")) << "no odml list without video";
    EXPECT_EQ(zrtest::ProbeStream(m_path, 0, "codec_name"), "pcm_s16le");
    EXPECT_EQ(zrtest::ProbeStream(m_path, 0, "channels"), "2");
}

TEST_F(AVIEncTest, OpenRefusesWhatCannotBeWritten)
{
    // Open answers 1 for a failure, while the write calls further down answer -1.
    EXPECT_EQ(m_enc.Open(nullptr, &kMjpeg, &kDesc, 30, &kPcmMono), 1);
    EXPECT_EQ(Open(&kMjpeg, &kPcmMono, 0), 1) << "no frame duration at 0 fps";
    EXPECT_EQ(m_enc.Open("/nonexistent/dir/out.avi", &kMjpeg, &kDesc, 30, &kPcmMono), 1);
    // Neither the writer nor the file below it may stay open after a refusal.
    EXPECT_FALSE(m_enc.IsOpen());
    EXPECT_FALSE(m_file.IsOpen());
    const MediaFrame f{};
    EXPECT_EQ(m_enc.WriteVideo(&f), -1) << "nothing open";
    EXPECT_EQ(m_enc.WriteDummyVideo(), -1);
}

TEST_F(AVIEncTest, WriteFailuresAreReportedNotHidden)
{
    // Shared by all rounds, so each failed or finished writer has to leave it closed for the next.
    DiskFileIO disk;
    for (int64_t budget : {int64_t{0}, int64_t{100}, int64_t{400}, int64_t{1500}}) {
        zrtest::FaultyFileIO faulty(disk, budget);
        AVIEnc enc(&faulty);
        const std::string path = zrtest::TempPath("fail.avi");
        const int opened = enc.Open(path.c_str(), &kMjpeg, &kDesc, 30, &kPcmMono);
        // 332 bytes come before the first chunk when there are two streams. Budgets 0 and 100 fail
        // within that header, so Open itself reports it; 400 and 1500 get past it but leave 68 and
        // 1168 bytes, too few for a frame of 2000.
        if (budget < 332) {
            EXPECT_EQ(opened, 1) << budget;
            EXPECT_FALSE(disk.IsOpen()) << budget;
            continue;
        }
        ASSERT_EQ(opened, 0) << budget;
        const Bytes data(2000, 1);
        const MediaFrame f = FrameOf(data);
        EXPECT_EQ(enc.WriteVideo(&f), -1) << budget;
        // The failure sticks: Finish and Close report it again, so a caller who checks just the
        // last call still learns that the file is incomplete.
        EXPECT_EQ(enc.Finish(), -1) << budget;
        EXPECT_EQ(enc.Close(), -1) << budget;
    }
}
