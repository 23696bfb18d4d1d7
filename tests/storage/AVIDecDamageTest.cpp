// Damaged and unusual files: the reader answers an error or ends cleanly, never
// reads outside what the file holds, and always comes to an end.
#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include "AviDecTestSupport.h"

using zrtest::AviBuilder;
using zrtest::Bytes;

namespace {

constexpr size_t kLimit = 20000;  // far more reads than any fixture holds

// Builds two seconds of 30 frames with sound for each. Without the index, the reader has to find
// the chunks by walking through the movie data.
AviBuilder Camera(bool index = true)
{
    AviBuilder b;
    b.index = index;
    b.CameraSeconds({30, 30});
    return b;
}

}  // namespace

// The tests change or cut the bytes of a good file, open it, and call Drain if the open succeeds.
// A refusal to open is accepted in most of them; what counts is that reading ends.
class AviDecDamageTest : public AviDecTest {
protected:
    // Reads everything every way; fails the test when a read loop does not end.
    void Drain()
    {
        // A count that reaches kLimit means the loop was stopped by the limit and not by the end
        // of the file.
        EXPECT_LT(AllVideo(kLimit).size(), kLimit);
        EXPECT_LT(AllAudio(kLimit).size(), kLimit);
        size_t chunks = 0;
        MediaChunk* chunk = nullptr;
        while (chunks < kLimit && m_dec.ReadChunk(&chunk))
            ++chunks;
        // ReadChunk gets the same pointer on each turn, so one FreeChunk after the loop is enough.
        m_dec.FreeChunk(chunk);
        EXPECT_LT(chunks, kLimit);
        // Everything has been read by now, so this seek tries to go back into the file. Its answer
        // isn't checked, because a damaged file may have nothing to seek by.
        m_dec.SeekVideo(45);
        EXPECT_LT(AllVideo(kLimit).size(), kLimit);
        // This target lies far past the last frame, and the skips after it must cope with whatever
        // position it leaves.
        m_dec.SeekVideo(1000000);
        m_dec.SkipVideo(5);
        m_dec.SkipAudio();
        EXPECT_LT(AllVideo(kLimit).size(), kLimit);
    }
};

TEST_F(AviDecDamageTest, TruncatedAnywhere)
{
    const Bytes full = Camera().Build();
    // 37 is one more than a multiple of 4, so successive cuts move through all four alignments of
    // the 32-bit fields. The first cut, at 0, is an empty file.
    for (size_t cut = 0; cut < full.size(); cut += 37) {
        SCOPED_TRACE(cut);
        if (OpenBytes(Bytes(full.begin(), full.begin() + cut)) == 0)
            Drain();
    }
}

TEST_F(AviDecDamageTest, CutRecordingYieldsEveryWholeFrameBeforeTheCut)
{
    // The index is left out because a recording that was cut off never got one, so the frames are
    // found by walking.
    AviBuilder b = Camera(false);
    const Bytes full = b.Build();
    const int64_t movi = b.MoviPosition();
    // The 40th chunk's head: 30 frames, 1 audio, then 9 frames before it.
    const int64_t chunk40 = movi + 4 + 30 * 108 + (8192 + 8) + 9 * 108;
    // Guards the arithmetic above: if the fixture's sizes or order change, the test stops here and
    // doesn't cut at a wrong place.
    ASSERT_EQ(zrtest::GetU32(full.data() + chunk40), FourCC("00dc"));
    // The three cuts leave nothing of the chunk, 7 of its 8 head bytes, or a whole head with 42 of
    // 100 data bytes. None of these may count as a frame.
    for (int64_t into : {int64_t{0}, int64_t{7}, int64_t{50}}) {
        ASSERT_EQ(OpenBytes(Bytes(full.begin(), full.begin() + chunk40 + into)), 0);
        EXPECT_EQ(AllVideo().size(), 39u) << "cut " << into << " bytes into frame 39";
        EXPECT_EQ(AllAudio().size(), 1u) << "the first second's sound is whole";
    }
}

TEST_F(AviDecDamageTest, ImpossibleSizesAndCounts)
{
    struct Mutation {
        const char* what;
        std::function<void(Bytes&, const AviBuilder&)> apply;
    };
    // Patches a 32-bit value relative to a four-character code. A chunk's size follows its code,
    // so delta is 4; a list's size stands before its type, so delta is -4. If the code isn't
    // found, the assertion leaves only this lambda, before anything is written.
    auto at = [](Bytes& b, const char(&code)[5], int64_t delta, uint32_t value) {
        const int64_t pos = zrtest::FindFourCC(b, code);
        ASSERT_GE(pos, 0) << code;
        zrtest::PutU32(b, size_t(pos + delta), value);
    };
    const Mutation mutations[] = {
        {"riff size", [&](Bytes& b, const AviBuilder&) { zrtest::PutU32(b, 4, 0xFFFFFFFF); }},
        {"idx1 size", [&](Bytes& b, const AviBuilder&) { at(b, "idx1", 4, 0xFFFFFFF0); }},
        {"movi size", [&](Bytes& b, const AviBuilder&) { at(b, "movi", -4, 0xFFFFFFF0); }},
        {"movi size below 4", [&](Bytes& b, const AviBuilder&) { at(b, "movi", -4, 2); }},
        {"avih short", [&](Bytes& b, const AviBuilder&) { at(b, "avih", 4, 4); }},
        {"strf empty", [&](Bytes& b, const AviBuilder&) { at(b, "strf", 4, 0); }},
        {"hdrl size 2", [&](Bytes& b, const AviBuilder&) { at(b, "hdrl", -4, 2); }},
        {"hdrl huge", [&](Bytes& b, const AviBuilder&) { at(b, "hdrl", -4, 0x7FFFFFFF); }},
        {"frame size huge",
         [&](Bytes& b, const AviBuilder& a) { zrtest::PutU32(b, a.MoviPosition() + 8, 0x7FFFFFF0); }},
        {"index offsets beyond the file",
         [&](Bytes& b, const AviBuilder&) {
             // The first entry follows the 8-byte head of idx1. Entries are 16 bytes long, with
             // the chunk's offset at byte 8 and its size at byte 12.
             const int64_t idx = zrtest::FindFourCC(b, "idx1") + 8;
             for (int64_t e = idx; e + 16 <= int64_t(b.size()); e += 16)
                 zrtest::PutU32(b, size_t(e + 8), 0xFFFFFF00);
         }},
        {"index sizes huge",
         [&](Bytes& b, const AviBuilder&) {
             const int64_t idx = zrtest::FindFourCC(b, "idx1") + 8;
             for (int64_t e = idx; e + 16 <= int64_t(b.size()); e += 16)
                 zrtest::PutU32(b, size_t(e + 12), 0xFFFFFFFF);
         }},
        {"total frames huge", [&](Bytes& b, const AviBuilder&) { at(b, "avih", 8 + 16, 0xFFFFFFFF); }},
    };
    for (bool index : {true, false}) {
        const AviBuilder builder = Camera(index);
        for (const Mutation& m : mutations) {
            SCOPED_TRACE(std::string(m.what) + (index ? " (indexed)" : " (no index)"));
            // Built anew for each mutation so that damage from one case doesn't carry over into
            // the next.
            Bytes bytes = builder.Build();
            const std::string what = m.what;
            // Files without an index have no idx1 to patch, so mutations whose names begin with
            // "index" or "idx1" are skipped. A new index mutation must keep to that naming.
            if (!index && (what.rfind("index", 0) == 0 || what.rfind("idx1", 0) == 0))
                continue;
            m.apply(bytes, builder);
            if (OpenBytes(bytes) == 0)
                Drain();
        }
    }
}

TEST_F(AviDecDamageTest, IndexPointingPastTheDataEndsWithEmptyFrames)
{
    Bytes bytes = Camera().Build();
    const int64_t idx = zrtest::FindFourCC(bytes, "idx1") + 8;
    // Entries 0 to 29 are frames and entry 30 is sound, so entry 40 is frame 39. Frame 38 is the
    // last one with a usable offset.
    for (int64_t e = idx + 16 * 40; e + 16 <= int64_t(bytes.size()); e += 16)
        zrtest::PutU32(bytes, size_t(e + 8), 0xFFFFFF00);
    ASSERT_EQ(OpenBytes(bytes), 0);
    const auto video = AllVideo();
    ASSERT_EQ(video.size(), 60u) << "one frame per entry, then the end";
    EXPECT_EQ(video[38].size, 100u);
    // A bad offset gives an empty frame and doesn't end the reading, so frames 39 to 59 still
    // count and the numbering stays in step with the index.
    EXPECT_EQ(video[39].size, 0u);
    EXPECT_EQ(video[59].size, 0u);
}

TEST_F(AviDecDamageTest, DeeplyNestedListsDoNotExhaustTheStack)
{
    AviBuilder b = Camera();
    Bytes bytes = b.Build();
    // Wrap the header list in 5000 further lists, each the size of what it holds.
    const int64_t hdrl = zrtest::FindFourCC(bytes, "hdrl") - 8;
    // The size field doesn't include its own 8-byte head, so 8 is added to get the full length of
    // the header list.
    const uint32_t inner = zrtest::GetU32(bytes.data() + hdrl + 4) + 8;
    Bytes nest;
    const int depth = 5000;
    for (int i = 0; i < depth; ++i) {
        // Each list holds its 4-byte type, the 12-byte heads of all lists inside it, and the
        // header list. The outermost therefore has inner + 12 * 4999 + 4 bytes and the innermost
        // inner + 4.
        const uint32_t size = inner + 12 * uint32_t(depth - i - 1) + 4;
        Bytes head(12);
        zrtest::PutU32(head, 0, FourCC("LIST"));
        zrtest::PutU32(head, 4, size);
        zrtest::PutU32(head, 8, FourCC("nest"));
        nest.insert(nest.end(), head.begin(), head.end());
    }
    bytes.insert(bytes.begin() + hdrl, nest.begin(), nest.end());
    // The RIFF size has to grow with the inserted bytes; it leaves out the first 8 bytes of the
    // file.
    zrtest::PutU32(bytes, 4, uint32_t(bytes.size() - 8));
    EXPECT_EQ(OpenBytes(bytes), 0) << "the movie data after the nest is still found";
    Drain();
}

TEST_F(AviDecDamageTest, ZeroFrameRate)
{
    // The first two cases make rate or scale zero, where a division by either would fail, and
    // leave 33333 microseconds per frame to go by. The third has a sound rate of 30 / 1 but zero
    // microseconds.
    for (auto [rate, scale, usPerFrame] : {std::tuple{0u, 1u, 33333u}, {30u, 0u, 33333u}, {30u, 1u, 0u}}) {
        AviBuilder b = Camera();
        b.rate = rate;
        b.scale = scale;
        b.microSecPerFrame = usPerFrame;
        ASSERT_EQ(Open(b), 0);
        EXPECT_GE(m_dec.SeekVideo(45), 0);
        Drain();
    }
}

TEST_F(AviDecDamageTest, OddChunksPaddedOrNot)
{
    for (bool pad : {false, true}) {
        for (bool index : {false, true}) {
            AviBuilder b;
            b.padOddChunks = pad;
            b.index = index;
            // Frames of 101 bytes and sound of 4097 are both odd. A padded frame chunk takes 110
            // bytes and an unpadded one 109, so a wrong guess puts the reader one byte off the
            // next head.
            b.CameraSeconds({30, 30}, 101, 4097);
            ASSERT_EQ(Open(b), 0);
            const auto video = AllVideo();
            ASSERT_EQ(video.size(), 60u) << "pad " << pad << " index " << index;
            // The count alone could hide a chunk read twice or from the wrong place, so the number
            // stored in each frame is checked too.
            for (int i = 0; i < 60; ++i)
                ASSERT_EQ(video[i].number, uint32_t(i));
            EXPECT_EQ(AllAudio().size(), 2u) << "pad " << pad << " index " << index;
        }
    }
}

// ---- files beyond 2 GiB ------------------------------------------------------

namespace {

// Writes `head`, then a sparse JUNK chunk of `junk` bytes, then `tail`; answers false on failure.
bool WriteSparse(const std::string& path, const Bytes& head, uint64_t junk, const Bytes& tail, uint64_t totalSize)
{
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0)
        return false;
    bool ok = ::pwrite(fd, head.data(), head.size(), 0) == ssize_t(head.size());
    off_t pos = off_t(head.size());
    if (junk) {
        Bytes junkHead(8);
        // Only the 8-byte head is written; the body is skipped by moving the position, which
        // leaves a hole that needs no disk space where the file system supports sparse files.
        zrtest::PutU32(junkHead, 0, FourCC("JUNK"));
        zrtest::PutU32(junkHead, 4, uint32_t(junk));
        ok = ok && ::pwrite(fd, junkHead.data(), 8, pos) == 8;
        pos += off_t(8 + junk);
    }
    ok = ok && ::pwrite(fd, tail.data(), tail.size(), pos) == ssize_t(tail.size());
    // The file is never cut below what was written: a totalSize of 0 keeps the written length, and
    // a larger one extends the file with zeros.
    ok = ok && ::ftruncate(fd, off_t(std::max<uint64_t>(totalSize, uint64_t(pos) + tail.size()))) == 0;
    // close stands first in the expression so that the descriptor is released even when an earlier
    // write failed.
    return ::close(fd) == 0 && ok;
}

}  // namespace

TEST_F(AviDecTest, MovieDataBeyondTwoGibibytes)
{
    AviBuilder b;
    b.CameraSeconds({30, 30});
    Bytes bytes = b.Build();
    // The split falls at the LIST head, 8 bytes before the movi position, so the junk chunk sits
    // between the headers and the movie data.
    const size_t moviList = size_t(b.MoviPosition() - 8);
    // 0xA0000000 fits a 32-bit size field but is above 0x7FFFFFFF, so it would turn negative if
    // sizes or positions were held in signed 32-bit values.
    const uint64_t junk = 0xA0000000;  // 2.5 GiB
    Bytes head(bytes.begin(), bytes.begin() + moviList), tail(bytes.begin() + moviList, bytes.end());
    zrtest::PutU32(head, 4, uint32_t(bytes.size() - 8 + 8 + junk));
    m_path = zrtest::TempPath("big.avi");
    ASSERT_TRUE(WriteSparse(m_path, head, junk, tail, 0));
    ASSERT_EQ(m_dec.Open(m_path.c_str(), 1), 0);
    const auto video = AllVideo();
    ASSERT_EQ(video.size(), 60u);
    EXPECT_EQ(video[59].number, 59u);
    // The seek goes back to the start of the second that holds the target: frame 40 lies in the
    // second one, so it lands on 30, and the sound goes on with chunk 1.
    EXPECT_EQ(m_dec.SeekVideo(40), 30);
    EXPECT_EQ(NextVideo().number, 30u);
    EXPECT_EQ(NextAudio().number, 1u);
    unlink(m_path.c_str());
}

TEST_F(AviDecTest, FileLargerThanFourGibibytes)
{
    AviBuilder b;
    b.CameraSeconds({30});
    m_path = zrtest::TempPath("huge.avi");
    // No junk and no tail, only zeros up to 5 GiB. A length kept in 32 bits would wrap to 1 GiB,
    // and the zeros must not be read as further frames.
    ASSERT_TRUE(WriteSparse(m_path, b.Build(), 0, {}, uint64_t{5} << 30));
    ASSERT_EQ(m_dec.Open(m_path.c_str(), 1), 0);
    EXPECT_EQ(AllVideo().size(), 30u);
    unlink(m_path.c_str());
}
