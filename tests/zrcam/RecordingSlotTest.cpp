// Recordings laid out in a slot as the camera writes them, read back by our own
// reader and, for the sound, by FFmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ImaAdpcmEncoder.h"
#include "RecordingSlot.h"
#include "media/FFCodec.h"
#include "storage/AVIDec.h"
#include "storage/DiskFileIO.h"
#include "storage/LittleEndian.h"
#include "support/AviBuilder.h"
#include "support/Ffprobe.h"

using zrtest::Bytes;

namespace {

// The slot as a file of its own: what the card's file reads see from the slot start.
std::string WriteSlot(const zrcam::SlotLayout& layout, const std::string& name)
{
    Bytes bytes;
    for (const auto& piece : layout.pieces) {
        if (piece.offset >= zrfs::kIqBlock)
            continue;  // the side blocks lie 128 MiB on; the reader does not need them
        // Grows the file only when a piece ends beyond it, so a later piece at a lower offset cuts
        // nothing off; gaps between pieces are filled with zeros.
        if (bytes.size() < piece.offset + piece.bytes.size())
            bytes.resize(piece.offset + piece.bytes.size());
        std::memcpy(bytes.data() + piece.offset, piece.bytes.data(), piece.bytes.size());
    }
    const std::string path = zrtest::TempPath(name);
    zrtest::WriteFile(path, bytes);
    return path;
}

}  // namespace

// Two seconds at 30 frames give the 60 that stands twice in the header, at 48 and at 140. Pieces
// are picked by position: 0 is the header and 2 the index.
TEST(RecordingSlot, HeaderFieldsStandWhereTheCardReadersLook)
{
    zrcam::RecordingPlan plan;
    plan.width = 1280;
    plan.height = 480;
    plan.twoCameras = true;
    plan.seconds = 2;
    plan.group = 7;
    plan.time = {24, 12, 31, 23, 59, 58};
    const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
    ASSERT_TRUE(layout.error.empty()) << layout.error;
    const Bytes& h = layout.pieces[0].bytes;
    ASSERT_EQ(h.size(), 512u);
    EXPECT_EQ(std::memcmp(h.data(), "RIFF", 4), 0);
    EXPECT_EQ(zrtest::GetU32(h.data() + 48), 60u) << "total frames";
    EXPECT_EQ(zrtest::GetU32(h.data() + 64), 1280u);
    EXPECT_EQ(zrtest::GetU32(h.data() + 68), 480u);
    EXPECT_EQ(h[132], 30) << "frame rate";
    EXPECT_EQ(zrtest::GetU32(h.data() + 140), 60u) << "video stream length";
    EXPECT_EQ(Bytes(h.begin() + 310, h.begin() + 316), (Bytes{24, 12, 31, 23, 59, 58}));
    EXPECT_EQ(h[321], 7);
    EXPECT_EQ(std::memcmp(h.data() + 500, "LIST", 4), 0);
    EXPECT_EQ(std::memcmp(h.data() + 508, "movi", 4), 0);
    // The LIST size at 504 counts from offset 508, so it takes in the four bytes of "movi" and the
    // chunks. The chunks thus start at 512, and the index at 508 + m, which is 512 + chunkBytes.
    const uint32_t m = zrtest::GetU32(h.data() + 504);
    EXPECT_EQ(m, 4 + layout.chunkBytes);
    EXPECT_EQ(layout.pieces[2].offset, 508u + m) << "the index follows the movie data";
    EXPECT_EQ(layout.chunkBytes % 512, 0u) << "chunks on 512-byte boundaries";
}

// A damaged recording differs from its whole twin in the header's two frame
// counts only: what a repair needs to count them again is all there.
TEST(RecordingSlot, ADamagedRecordingsHeaderCountsNoFrames)
{
    zrcam::RecordingPlan plan;
    plan.seconds = 2;
    const zrcam::SlotLayout whole = zrcam::BuildRecordingSlot(plan);
    plan.damaged = true;
    const zrcam::SlotLayout damaged = zrcam::BuildRecordingSlot(plan);
    ASSERT_TRUE(damaged.error.empty()) << damaged.error;
    ASSERT_EQ(damaged.pieces.size(), whole.pieces.size());
    // Works on a copy: with the two zero counts replaced by those of the whole recording, the
    // header must match byte for byte.
    Bytes header = damaged.pieces[0].bytes;
    EXPECT_EQ(zrtest::GetU32(header.data() + 48), 0u) << "total frames";
    EXPECT_EQ(zrtest::GetU32(header.data() + 140), 0u) << "video stream length";
    std::memcpy(header.data() + 48, whole.pieces[0].bytes.data() + 48, 4);
    std::memcpy(header.data() + 140, whole.pieces[0].bytes.data() + 140, 4);
    EXPECT_EQ(header, whole.pieces[0].bytes);
    for (size_t i = 1; i < whole.pieces.size(); ++i)
        EXPECT_EQ(damaged.pieces[i].bytes, whole.pieces[i].bytes) << "piece " << i;
}

// The uneven seconds give 30 + 28 + 30 = 88 pictures, and the repeated one adds an entry, making
// 89. The reader must still report 30 frames a second, return a decodable picture for each entry
// and find one audio chunk for each of the three seconds.
TEST(RecordingSlot, OurReaderPlaysItAndFfmpegDecodesItsPictures)
{
    zrcam::RecordingPlan plan;
    plan.width = 1280;
    plan.height = 480;
    plan.twoCameras = true;
    plan.framesPerSecond = {30, 28, 30};
    plan.repeatedFrames = {40};
    const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
    ASSERT_TRUE(layout.error.empty()) << layout.error;
    EXPECT_EQ(layout.videoEntries, 89u);
    const std::string path = WriteSlot(layout, "slot.avi");

    DiskFileIO file;
    AVIDec dec(&file);
    ASSERT_EQ(dec.Open(path.c_str(), 1), 0);
    EXPECT_EQ(dec.GetFps(), 30u);
    EXPECT_EQ(dec.GetTotalFrames(), 89u);
    ASSERT_NE(dec.GetAudioFormat(), nullptr);
    EXPECT_EQ(dec.GetAudioFormat()->type, 1);
    EXPECT_EQ(dec.GetAudioFormat()->sampleRate, 16160);
    FFCodec codec;
    ASSERT_NE(codec.InitDecoder(AV_CODEC_ID_MJPEG), nullptr);
    ASSERT_EQ(codec.OpenDecoder(), 0);
    MediaFrame* frame = nullptr;
    int frames = 0;
    while (dec.ReadNextVideo(&frame)) {
        AVPacket* packet = codec.GetPacket();
        // The packet borrows the frame's memory, so it has to be decoded before the next
        // ReadNextVideo call.
        packet->data = frame->data;
        packet->size = int(frame->dataSize);
        AVFrame* picture = codec.DecodeVideo(packet);
        ASSERT_NE(picture, nullptr) << "frame " << frames;
        EXPECT_EQ(picture->width, 1280);
        ++frames;
    }
    dec.ReleaseFrame(frame);
    EXPECT_EQ(frames, 89);
    MediaPacket* packet = nullptr;
    int sounds = 0;
    while (dec.ReadAudio(&packet)) {
        // One second of sound at 16160 Hz: 32 blocks of 256 bytes.
        EXPECT_EQ(packet->payloadSize, 8192u);
        ++sounds;
    }
    dec.FreePacket(packet);
    EXPECT_EQ(sounds, 3);
    // Frame 45 lies in the second that starts at frame 30, and the seek lands on that start.
    EXPECT_EQ(dec.SeekVideo(45), 30) << "the second after the first audio chunk";
}

TEST(RecordingSlot, SideBlocksAndSoundAtTheSlowRate)
{
    zrcam::RecordingPlan plan;
    plan.audioRate = 8080;
    plan.seconds = 2;
    const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
    ASSERT_TRUE(layout.error.empty());
    // Header, chunks and index come first, then the three side blocks at their fixed offsets. The
    // length at byte 4 of a side block shows its record size: 8 bytes for each of the 60 frames in
    // the G-sensor block, 32 for each of the two seconds in the GPS block.
    ASSERT_EQ(layout.pieces.size(), 6u);
    EXPECT_EQ(layout.pieces[3].offset, zrfs::kIqBlock);
    EXPECT_EQ(std::memcmp(layout.pieces[3].bytes.data(), "ZRIQ", 4), 0);
    EXPECT_EQ(layout.pieces[4].offset, zrfs::kGSensorBlock);
    EXPECT_EQ(zrtest::GetU32(layout.pieces[4].bytes.data() + 4), 60u * 8);
    EXPECT_EQ(layout.pieces[5].offset, zrfs::kGpsBlock);
    EXPECT_EQ(zrtest::GetU32(layout.pieces[5].bytes.data() + 4), 2u * 32);
    const GpsRecord first = layout.gps[0], second = layout.gps[1];
    // A record carries the frame number at which its second starts.
    EXPECT_EQ(int(second.index), 30);
    EXPECT_EQ(first.status, 'A');
    EXPECT_EQ(int(first.latInt), 5230) << "52.5163 degrees is 52 degrees 30.978 minutes";

    DiskFileIO file;
    AVIDec dec(&file);
    ASSERT_EQ(dec.Open(WriteSlot(layout, "slow.avi").c_str(), 1), 0);
    MediaPacket* packet = nullptr;
    ASSERT_NE(dec.ReadAudio(&packet), nullptr);
    EXPECT_EQ(packet->payloadSize, 4096u) << "16 blocks: one second at 8080 Hz";
    EXPECT_EQ(dec.GetAudioFormat()->sampleRate, 8080);
    dec.FreePacket(packet);
}

TEST(RecordingSlot, GpsValuesRoundUpIntoTheirWholeParts)
{
    // 50 km/h is 26.998 knots and 13.9999999 degrees is 13 degrees 59.999994 minutes:
    // each rounds up into the next whole knot, minute and degree.
    zrcam::RecordingPlan plan;
    plan.seconds = 1;
    plan.speedKmh = 50;
    plan.latitude = 13.9999999;
    plan.longitude = 8.5;
    const std::vector<GpsRecord> track = zrcam::TrackFor(plan);
    ASSERT_FALSE(track.empty());
    const GpsRecord r = track[0];
    EXPECT_EQ(int(r.speedInt), 27);
    EXPECT_EQ(int(r.speedFrac), 0);
    // Degrees times 100 plus whole minutes: 13 degrees with minutes rounded to 60 must carry to 14
    // degrees, 1400, and not stay at 1360. Longitude 8.5 has 30 whole minutes and gives 830.
    EXPECT_EQ(int(r.latInt), 1400);
    EXPECT_EQ(int(r.latFrac), 0);
    EXPECT_EQ(int(r.lonInt), 830);
    EXPECT_EQ(int(r.lonFrac), 0);
}

TEST(RecordingSlot, ChunksAndIndexMustEndBeforeTheSideBlocks)
{
    // What is left for chunks and index entries after the 512-byte header and the 8-byte head of
    // the index.
    const uint64_t room = zrfs::kIqBlock - 512 - 8;
    // Ten index entries of 16 bytes take 160, so this fills the room exactly. One more byte of
    // chunks, or more entries than the room holds even without chunks, is refused.
    EXPECT_TRUE(zrcam::FitsSlot(room - 160, 10));
    EXPECT_FALSE(zrcam::FitsSlot(room - 159, 10));
    EXPECT_FALSE(zrcam::FitsSlot(0, room / 16 + 1));
}

TEST(ImaAdpcmEncoder, FfmpegDecodesWhatItEncodesCloseToTheOriginal)
{
    const std::vector<int16_t> tone = zrcam::Tone(16160, 1.0, 440);
    const std::vector<uint8_t> blocks = zrcam::EncodeImaAdpcm(tone);
    // A mono IMA ADPCM block of 256 bytes holds one sample in its 4-byte head and two in each of
    // the other 252 bytes, 505 in all, so 32 blocks are 16160 samples with none left over.
    ASSERT_EQ(blocks.size(), 32u * 256) << "one second at 16160 Hz is 32 blocks";
    EXPECT_EQ(int16_t(blocks[0] | blocks[1] << 8), tone[0]) << "the head holds the first sample";

    zrtest::AviBuilder b;
    // The format has to agree with the blocks: 32 a second of 256 bytes each are 8192 bytes.
    b.wave = {17, 1, 16160, 8192, 256, 4};
    b.Video();
    b.Chunk(FourCC("01wb"), Bytes(blocks.begin(), blocks.end()));
    const std::string avi = zrtest::TempPath("tone.avi"), pcm = zrtest::TempPath("tone.s16");
    zrtest::WriteFile(avi, b.Build());
    int code = 0;
    zrtest::RunCommand(std::string(ZRPLAY_FFMPEG) + " -nostdin -loglevel error -y -i '" + avi +
                           "' -map 0:a -f s16le -acodec pcm_s16le '" + pcm + "' 2>&1",
                       &code);
    ASSERT_EQ(code, 0);
    const Bytes raw = zrtest::ReadFile(pcm);
    // As the blocks come out even, FFmpeg returns as many samples as went in, two bytes each, and
    // they can be compared one to one.
    ASSERT_EQ(raw.size(), tone.size() * 2);
    double error = 0, signal = 0;
    for (size_t i = 0; i < tone.size(); ++i) {
        const int16_t got = int16_t(raw[2 * i] | raw[2 * i + 1] << 8);
        error += double(got - tone[i]) * (got - tone[i]);
        signal += double(tone[i]) * tone[i];
    }
    // The coding is lossy, so closeness is asked for and not equality: 25 dB allows the error
    // about 1/316 of the tone's energy.
    EXPECT_GT(10 * std::log10(signal / error), 25.0) << "signal to noise in dB";
}

// ---- the --record option -----------------------------------------------------

#include "RecordOption.h"

// The first item is the slot; the others are key=value pairs or bare flags. The year is kept
// without its century, 2024 as 24, and lock flags may be hexadecimal.
TEST(RecordOption, KeysSetTheRecording)
{
    std::string error;
    const auto o = zrcam::ParseRecordOption(
        "3,size=1280x480,two,seconds=5,rate=8080,group=9,lock=0x0A,time=2024-07-01T23:59:30,gains=1:2:3,nogps,damaged,still",
        error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->slot, 3u);
    EXPECT_EQ(o->plan.width, 1280);
    EXPECT_TRUE(o->plan.twoCameras);
    EXPECT_EQ(o->plan.seconds, 5);
    EXPECT_EQ(o->plan.audioRate, 8080);
    EXPECT_EQ(o->plan.group, 9);
    EXPECT_EQ(o->lockFlags, uint8_t(0x0A));
    EXPECT_EQ(o->plan.time.year, 24);
    EXPECT_EQ(o->plan.time.second, 30);
    EXPECT_EQ(o->plan.gains[2], 3);
    EXPECT_FALSE(o->plan.gps);
    EXPECT_TRUE(o->plan.damaged);
    EXPECT_TRUE(o->plan.still);
}

// A parked car: every picture is the first one, and the index says so.
TEST(RecordingSlot, StillRecordingRepeatsItsFirstPicture)
{
    zrcam::RecordingPlan plan;
    plan.seconds = 1;
    plan.still = true;
    const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
    ASSERT_TRUE(layout.error.empty()) << layout.error;
    std::vector<uint32_t> sizes;
    for (const zrcam::SlotPiece& piece : layout.pieces) {
        if (piece.bytes.size() < 8 || std::memcmp(piece.bytes.data(), "idx1", 4) != 0)
            continue;
        // Entries of 16 bytes follow the 8-byte head: chunk id, flags, offset, size. The size, 12
        // bytes in, is collected for video entries only, and 30 equal sizes stand for the repeated
        // picture.
        for (size_t at = 8; at + 16 <= piece.bytes.size(); at += 16)
            if (std::memcmp(&piece.bytes[at], "00dc", 4) == 0)
                sizes.push_back(le::Read<uint32_t>(piece.bytes.data(), at + 12));
    }
    ASSERT_EQ(sizes.size(), 30u);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), sizes[0]), 30);
}

// Among the rules tried: slots 0 and 256 are out of range, a size needs exactly two numbers, "two"
// takes no value, a latitude of 95 is too large, two gains are too few and unknown keys are
// refused.
TEST(RecordOption, MalformedOptionsAreRefusedWithAReason)
{
    for (const char* bad : {"", "0", "256", "x", "1,size=99", "1,size=640x480x3", "1,rate=44100", "1,seconds=0",
                            "1,time=2024-13-01T00:00:00", "1,colour=red", "1,two=1", "1,lat=95", "1,gains=1:2"}) {
        // Fresh for each string, so a reason found in it comes from this call.
        std::string error;
        EXPECT_FALSE(zrcam::ParseRecordOption(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}
