/*
 * Checks the audio output against a scripted fake device: how it fills its ring of 60 blocks,
 * reports the queued sound, wraps or restarts, answers failures and changes format. The fixture's
 * factory gives new devices the shared script and remembers the latest one, so a test can arm
 * faults, move the play cursor and read the bytes written. Most ring tests first bring the ring to
 * a known state with WriteBlocks, then hand over one more record and look at the outcome. The
 * factory and the trace listener are global, so both are reset when their user ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FakeSoundDevice.h"
#include "media/ImaAdpcmConvert.h"
#include "platform/Trace.h"
#include "playback/CAudioOut.h"

using platform::SoundResult;

namespace {

constexpr uint32_t kBlock = 16160;       // one second of 16-bit mono at 8080 Hz
constexpr uint32_t kRing = kBlock * 60;  // 969,600
// The greatest lead the writer may have over the cursor: 484,800 bytes, 30 seconds at 8080 Hz.
constexpr uint32_t kHalf = kRing / 2;

// Catches the trace lines of one test.
class TraceLog {
public:
    TraceLog()
    {
        // The listener holds this object's address, so the destructor has to unhook it. Keep one
        // log alive at a time, since the destructor clears the listener whoever set it.
        platform::SetTraceListener([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~TraceLog() { platform::SetTraceListener({}); }
    bool Has(const std::string& part) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
    }
    std::vector<std::string> lines;
};

// One second of the camera's sound: 16 IMA-ADPCM blocks made by FFmpeg.
std::vector<uint8_t> CameraSecond()
{
    std::ifstream in(std::string(ZRPLAY_TEST_DATA_DIR) + "/ima_sine_8080_256.wav", std::ios::binary);
    std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string tag = "data";
    // A WAV chunk starts with a four-byte tag and a four-byte size, so the sound begins 8 bytes
    // after the match.
    auto at = std::search(file.begin(), file.end(), tag.begin(), tag.end());
    // A missing or short file gives an empty vector instead of a read past the end; 4,096 is 16
    // blocks of 256 bytes.
    if (at == file.end() || file.end() - at < 8 + 4096)
        return {};
    return std::vector<uint8_t>(at + 8, at + 8 + 4096);
}

_frame_t Record(std::vector<uint8_t>& bytes, int32_t ftype = ft_imaadpcm)
{
    // The record only points into the vector, which must outlive it and must not be resized while
    // the record is in use.
    _frame_t r{};
    r.fdata = bytes.data();
    r.fsize = static_cast<int32_t>(bytes.size());
    r.ftype = ftype;
    r.fspeed = 1;
    return r;
}

class AudioOutTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::SetSoundDeviceFactory([this] {
            // Tests change the script after Open and expect the buffer to obey, so the fake has to
            // work from this very object, not from a copy.
            auto made = std::make_unique<FakeSoundDevice>(script);
            // Ownership goes to the caller; this pointer is good only while the output keeps the
            // device, and the next device made replaces it.
            device = made.get();
            return made;
        });
    }
    void TearDown() override { platform::SetSoundDeviceFactory({}); }

    // Needs a successful Open first. After a format change it gives the new buffer, so do not hold
    // the reference across one.
    FakeSoundBuffer& Buffer() { return *device->last; }

    // Writes `n` one-block PCM records, each filled with its number, keeping
    // the play cursor a block behind the writer so that no restart happens.
    void WriteBlocks(CAudioOut& out, int n)
    {
        for (int i = 0; i < n; ++i) {
            // Numbering starts at 1 again on each call, not where the last call ended.
            std::vector<uint8_t> pcm(kBlock, static_cast<uint8_t>(i + 1));
            _frame_t r = Record(pcm);
            // With the writer at 32,320 the cursor goes to 16,160, one second behind. With the
            // writer at 0, at the start or after a wrap, the cursor goes to 0 too, so nothing
            // counts as queued.
            Buffer().cursor = out.WriteOffset() >= kBlock ? out.WriteOffset() - kBlock : 0;
            // A failed ASSERT leaves only this helper; the calling test runs on.
            ASSERT_EQ(out.Process(&r), 0) << "record " << i;
        }
    }

    FakeSoundScript script;
    FakeSoundDevice* device = nullptr;
    // Declared last, so it is destroyed before the script that its device reads.
    CAudioOut out;
};

}  // namespace

// --- opening and the first block ------------------------------------------------

TEST_F(AudioOutTest, OpenMakesTheInitialBufferWithMidBlockNotifications)
{
    ASSERT_TRUE(out.Open(nullptr));
    const platform::SoundBufferDesc& d = Buffer().desc;
    EXPECT_EQ(d.bytes, kRing);
    EXPECT_EQ(d.format.channels, 1);
    EXPECT_EQ(d.format.rate, 8080u);
    EXPECT_EQ(d.format.bits, 16);
    ASSERT_EQ(Buffer().notifyOffsets.size(), 60u);
    EXPECT_EQ(Buffer().notifyOffsets[0], 8080u);
    EXPECT_EQ(Buffer().notifyOffsets[59], 8080u + 59 * kBlock);
    EXPECT_TRUE(out.Open(nullptr));
    EXPECT_EQ(device->created, 1) << "a second Open keeps the buffer";
}

TEST_F(AudioOutTest, FirstRecordGoesToOffsetZeroAndStartsPlaying)
{
    TraceLog log;
    ASSERT_TRUE(out.Open(nullptr));
    std::vector<uint8_t> adpcm = CameraSecond();
    ASSERT_EQ(adpcm.size(), 4096u);
    // The filler marks bytes that were not written: silence is 0, so it could not be told from an
    // untouched zeroed buffer.
    Buffer().Fill(0xEE);
    _frame_t r = Record(adpcm);
    int32_t ms = -1;
    EXPECT_EQ(out.Process(&r, &ms), 0);
    EXPECT_EQ(ms, 0);
    EXPECT_TRUE(out.Playing());
    EXPECT_TRUE(Buffer().playing);
    EXPECT_EQ(out.WriteOffset(), kBlock);
    EXPECT_TRUE(log.Has("CAudioCtx::Process Audio start to play ~~~~~~~~~~~~ \n"));

    std::vector<uint8_t> expected(kBlock);
    // A mono block of 256 bytes holds one sample in its 4-byte header and two in each of the other
    // 252 bytes: 505 samples. 16 blocks make 8,080 samples, or 16,160 bytes, exactly one ring
    // block.
    ASSERT_EQ(ImaAdpcmConvert(adpcm.data(), expected.data(), kBlock, 2, 4096, 256, 1, 0, 0, 0), int(kBlock));
    EXPECT_EQ(Buffer().Bytes(0, kBlock), expected);
    EXPECT_EQ(Buffer().Bytes(kBlock, 1)[0], 0xEE) << "wrote past its block";
}

TEST_F(AudioOutTest, VolumeSetBeforeOpenIsNotKept)
{
    // The call answers true even without a buffer, but Open begins again at full volume, 0.
    EXPECT_TRUE(out.SetVolume(-1800));
    ASSERT_TRUE(out.Open(nullptr));
    WriteBlocks(out, 1);
    EXPECT_EQ(Buffer().volumeAtPlay, 0);
}

TEST_F(AudioOutTest, StopSilencesAndTheNextStartUsesTheStoredVolume)
{
    ASSERT_TRUE(out.Open(nullptr));
    EXPECT_TRUE(out.SetVolume(-1000));
    EXPECT_EQ(Buffer().volume, -1000);
    WriteBlocks(out, 3);
    out.Stop();
    EXPECT_FALSE(out.Playing());
    EXPECT_FALSE(Buffer().playing);
    // -10000 is DirectSound's silence. Stop applies it to the buffer only; the stored -1000
    // survives and is set again before the next play.
    EXPECT_EQ(Buffer().volume, -10000);
    EXPECT_EQ(Buffer().cursor, 0u);
    EXPECT_EQ(out.WriteOffset(), 0u);
    WriteBlocks(out, 1);
    EXPECT_EQ(Buffer().plays, 2);
    EXPECT_EQ(Buffer().volumeAtPlay, -1000);
    EXPECT_EQ(out.WriteOffset(), kBlock) << "the ring starts again at 0";
}

// --- the ring -------------------------------------------------------------------

TEST_F(AudioOutTest, SixtiethBlockFillsTheRingAndTheWriterWraps)
{
    ASSERT_TRUE(out.Open(nullptr));
    WriteBlocks(out, 59);
    EXPECT_EQ(out.WriteOffset(), 953440u);
    WriteBlocks(out, 1);
    EXPECT_EQ(out.WriteOffset(), 0u);
    // The wrap offset keeps the place where the data ended, so that queued bytes can still be
    // counted while the cursor is behind it.
    EXPECT_EQ(out.WrapOffset(), kRing);
    // The 60th block holds 1, not 60, because it comes from a second WriteBlocks call. The 1 at
    // offset 0 is still the first block of the earlier call.
    EXPECT_EQ(Buffer().Bytes(953440, kBlock), std::vector<uint8_t>(kBlock, 1));
    EXPECT_EQ(Buffer().Bytes(0, 1)[0], 1);
}

// Play cursor and writer state before a record, and what the record then reports.
struct RingCase {
    const char* what;
    int blocksWritten;  // records written before, from a fresh start
    uint32_t cursor;    // play cursor when the next record arrives
    // Queued bytes x 1000 / 16,160, rounded down. With two blocks written and the cursor at
    // 20,200, 32,320 - 20,200 = 12,120 bytes are queued: 750 ms. A restart reports 0.
    int32_t expectedMs;
    bool restarts;
};

class AudioOutRing : public AudioOutTest, public testing::WithParamInterface<RingCase> {};

TEST_P(AudioOutRing, ReportsTheQueuedSoundOrRestarts)
{
    const RingCase& c = GetParam();
    TraceLog log;
    ASSERT_TRUE(out.Open(nullptr));
    WriteBlocks(out, c.blocksWritten);
    const int playsBefore = Buffer().plays;
    Buffer().cursor = c.cursor;
    std::vector<uint8_t> pcm(kBlock, 0x42);
    _frame_t r = Record(pcm);
    int32_t ms = -1;
    ASSERT_EQ(out.Process(&r, &ms), 0);
    EXPECT_EQ(ms, c.expectedMs);
    EXPECT_EQ(Buffer().plays, playsBefore + (c.restarts ? 1 : 0));
    EXPECT_EQ(log.Has("Stop playing"), c.restarts);
    if (c.restarts) {
        EXPECT_EQ(out.WriteOffset(), kBlock) << "restarted ring writes at 0";
        EXPECT_EQ(Buffer().Bytes(0, 1)[0], 0x42);
    }
}

// The limit differs by one step between the two states. Without a wrap, a lead of exactly 484,800
// bytes passes and reports 30,000 ms. After a wrap the cursor must be beyond the half: at 484,802
// there are 969,600 - 484,802 = 484,798 bytes queued, 29,999 ms, but at 484,800 the ring restarts.
INSTANTIATE_TEST_SUITE_P(Cases, AudioOutRing,
                         testing::Values(RingCase{"one block ahead", 2, kBlock, 1000, false},
                                         RingCase{"part of a block ahead", 2, kBlock + 4040, 750, false},
                                         RingCase{"cursor at the writer", 3, 3 * kBlock, 0, false},
                                         RingCase{"exactly half ahead", 30, 0, 30000, false},
                                         RingCase{"more than half ahead", 31, 0, 0, true},
                                         RingCase{"cursor past the writer, no wrap", 3, 3 * kBlock + 2, 0, true},
                                         // After 60 blocks the writer is at 0 with the wrap at 969,600.
                                         RingCase{"wrapped, cursor in the last block", 60, kRing - kBlock, 1000, false},
                                         RingCase{"wrapped, cursor just past half", 60, kHalf + 2, 29999, false},
                                         RingCase{"wrapped, cursor at half", 60, kHalf, 0, true},
                                         RingCase{"wrapped, cursor behind the writer", 61, 0, 1000, false}),
                         [](const testing::TestParamInfo<RingCase>& info) {
                             std::string name = info.param.what;
                             // gtest accepts only letters, digits and underscores in these names,
                             // and they must be unique, so two descriptions may not differ in
                             // punctuation alone. The cast matters because isalnum is undefined
                             // for negative values.
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char ch) { return !isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return name;
                         });

TEST_F(AudioOutTest, AfterTheWriterCatchesUpTheWrapIsForgotten)
{
    ASSERT_TRUE(out.Open(nullptr));
    WriteBlocks(out, 61);  // the cursor follows, so the last check saw cursor <= writer
    EXPECT_EQ(out.WrapOffset(), 0u);
}

// --- records that do not make one block -----------------------------------------

TEST_F(AudioOutTest, ShortRecordPlaysAsOneBlockOfSilence)
{
    TraceLog log;
    ASSERT_TRUE(out.Open(nullptr));
    Buffer().Fill(0xEE);
    std::vector<uint8_t> adpcm = CameraSecond();
    // 15 x 505 samples x 2 bytes = 15,150, short of the 16,160 of a block, so the whole block
    // becomes silence rather than a part of it sound.
    adpcm.resize(3840);  // 15 ADPCM blocks
    _frame_t r = Record(adpcm);
    EXPECT_EQ(out.Process(&r), 0);
    EXPECT_EQ(Buffer().Bytes(0, kBlock), std::vector<uint8_t>(kBlock, 0));
    EXPECT_EQ(Buffer().Bytes(kBlock, 1)[0], 0xEE);
    EXPECT_EQ(out.WriteOffset(), kBlock);
    EXPECT_TRUE(log.Has("CAudioCtx::Process used!=DSB8_NOTIFY_SIZE \n"));
}

TEST_F(AudioOutTest, LongRecordIsSilenceAndNeverWritesPastItsBlock)
{
    ASSERT_TRUE(out.Open(nullptr));
    Buffer().Fill(0xEE);
    std::vector<uint8_t> adpcm = CameraSecond();
    std::vector<uint8_t> twice = adpcm;
    twice.insert(twice.end(), adpcm.begin(), adpcm.end());  // 32 blocks: two seconds
    _frame_t r = Record(twice);
    EXPECT_EQ(out.Process(&r), 0);
    EXPECT_EQ(Buffer().Bytes(0, kBlock), std::vector<uint8_t>(kBlock, 0));
    EXPECT_EQ(Buffer().Bytes(kBlock, kBlock), std::vector<uint8_t>(kBlock, 0xEE));
}

TEST_F(AudioOutTest, NonAudioRecordIsSkippedAsOneBlock)
{
    TraceLog log;
    ASSERT_TRUE(out.Open(nullptr));
    Buffer().Fill(0xEE);
    std::vector<uint8_t> adpcm = CameraSecond();
    std::vector<uint8_t> empty;
    // The first record has the wrong type, the second the right type but no bytes; either reason
    // is enough to skip.
    for (_frame_t r : {Record(adpcm, ft_mjpeg), Record(empty)}) {
        EXPECT_EQ(out.Process(&r), 0);
    }
    // Before the buffer plays, every record begins a fresh ring at 0.
    EXPECT_EQ(out.WriteOffset(), kBlock);
    EXPECT_FALSE(out.Playing()) << "a skip starts nothing";
    EXPECT_EQ(Buffer().Bytes(0, 2 * kBlock), std::vector<uint8_t>(2 * kBlock, 0xEE));
    EXPECT_TRUE(log.Has("afrm.fsize 4096 < 1 || afrm.ftype 16 != ft_imaadpcm"));
}

TEST_F(AudioOutTest, SkipAtTheLastBlockWrapsLikeAWrite)
{
    ASSERT_TRUE(out.Open(nullptr));
    WriteBlocks(out, 59);
    std::vector<uint8_t> none;
    _frame_t skip = Record(none);
    // The ring is playing here, so a cursor one block behind is needed to avoid a restart, and the
    // skip moves the writer on from 953,440.
    Buffer().cursor = out.WriteOffset() - kBlock;
    EXPECT_EQ(out.Process(&skip), 0);
    EXPECT_EQ(out.WriteOffset(), 0u);
    EXPECT_EQ(out.WrapOffset(), kRing);
    WriteBlocks(out, 1);
    EXPECT_EQ(out.WriteOffset(), kBlock);
}

// --- failures of the output -----------------------------------------------------

TEST_F(AudioOutTest, WithoutBufferEveryRecordFails)
{
    TraceLog log;
    std::vector<uint8_t> adpcm = CameraSecond();
    _frame_t r = Record(adpcm);
    // The odd starting value shows that the latency is set even when the record fails.
    int32_t ms = 77;
    EXPECT_EQ(out.Process(&r, &ms), -1);
    EXPECT_EQ(ms, 0);
    EXPECT_TRUE(log.Has("CAudioCtx::Process ddsound init failed cuz no device or something \n"));
}

TEST_F(AudioOutTest, LostBufferIsRestoredOnceAndTheBlockWritten)
{
    TraceLog log;
    ASSERT_TRUE(out.Open(nullptr));
    // Only the first lock reports a lost buffer; the output restores it and locks a second time,
    // which succeeds.
    script.lostLocks = 1;
    WriteBlocks(out, 1);
    EXPECT_EQ(Buffer().restores, 1);
    EXPECT_EQ(Buffer().Bytes(0, 1)[0], 1);
    EXPECT_TRUE(log.Has("CAudioCtx::Process1 DSERR_BUFFERLOST \n"));
}

TEST_F(AudioOutTest, FailuresAnswerMinusOneAndTheNextRecordGoesThrough)
{
    struct Case {
        const char* what;
        void (*arm)(FakeSoundScript&);
        const char* trace;
        // Setting the position and starting to play happen only at the start of the ring, so those
        // two faults need an idle buffer; the others are armed with two blocks already written.
        bool whilePlaying;
        bool ringCleared;  // offsets back to 0, not playing
    } cases[] = {
        {"lost twice", [](FakeSoundScript& s) { s.lostLocks = 2; }, "CAudioCtx::Process2 DSERR_BUFFERLOST \n", true,
         false},
        {"lock fails", [](FakeSoundScript& s) { s.failLock = true; }, "CAudioCtx::Process2 DSERR_BUFFERLOST \n", true,
         false},
        {"lock in two parts", [](FakeSoundScript& s) { s.splitLock = true; },
         "CAudioCtx::Process m_pDSBuf8->Unlock continue\n", true, false},
        {"cursor unreadable", [](FakeSoundScript& s) { s.failCursor = true; },
         "CAudioCtx::Process GetCurrentPosition failed \n", true, true},
        {"position not settable", [](FakeSoundScript& s) { s.failSetPosition = true; },
         "CAudioCtx::Process SetCurrentPosition failed \n", false, true},
        {"play fails", [](FakeSoundScript& s) { s.failPlay = true; }, "CAudioCtx::Process Start to play failed XXX \n",
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAudioOut fresh;
        // Cleared before Open, and armed only after the setup records, so that a fault strikes
        // just the one record under test.
        script = FakeSoundScript{};
        ASSERT_TRUE(fresh.Open(nullptr));
        if (c.whilePlaying)
            WriteBlocks(fresh, 2);
        const uint32_t writeBefore = fresh.WriteOffset();
        TraceLog log;
        c.arm(script);
        std::vector<uint8_t> pcm(kBlock, 9);
        _frame_t r = Record(pcm);
        EXPECT_EQ(fresh.Process(&r), -1);
        EXPECT_TRUE(log.Has(c.trace));
        if (c.ringCleared) {
            EXPECT_EQ(fresh.WriteOffset(), 0u);
            EXPECT_FALSE(fresh.Playing());
        } else {
            // The writer did not move, so the next record takes the place of the failed one.
            EXPECT_EQ(fresh.WriteOffset(), writeBefore);
        }
        script = FakeSoundScript{};
        WriteBlocks(fresh, 1);
    }
}

TEST_F(AudioOutTest, NoDeviceMeansNoBuffer)
{
    TraceLog log;
    platform::SetSoundDeviceFactory([] { return std::unique_ptr<platform::SoundDevice>(); });
    EXPECT_FALSE(out.Open(nullptr));
    EXPECT_TRUE(log.Has("DirectSound: DirectSoundCreate8 cannot create DirectSound Object!\n"));
    EXPECT_TRUE(log.Has("CAudioCtx: can't create DirectSound Object...\n"));
}

TEST_F(AudioOutTest, RefusedBufferIsTracedByItsCause)
{
    struct Case {
        SoundResult result;
        const char* trace;
    } cases[] = {
        {SoundResult::BadFormat, "DirectSound: wave format is not supported\n"},
        {SoundResult::Allocated, "DirectSound: resources, such as a priority level, were already in use"},
        {SoundResult::Failed, "DirectSound: create buffer failed with 0x0000000d\n"},
    };
    for (const Case& c : cases) {
        // A log for each case, so that a line traced by an earlier cause cannot satisfy this one.
        TraceLog log;
        script.create = c.result;
        CAudioOut fresh;
        EXPECT_FALSE(fresh.Open(nullptr));
        EXPECT_TRUE(log.Has(c.trace)) << c.trace;
    }
    TraceLog log;
    script = FakeSoundScript{};
    // Here the buffer itself can be made, but without its notifications Open still fails.
    script.failNotify = true;
    CAudioOut fresh;
    EXPECT_FALSE(fresh.Open(nullptr));
    EXPECT_TRUE(log.Has("DirectSound: SetNotificationPositions() failed\n"));
}

// --- formats --------------------------------------------------------------------

TEST_F(AudioOutTest, InitialFormatAgainChangesNothing)
{
    ASSERT_TRUE(out.Open(nullptr));
    FakeSoundBuffer* before = &Buffer();
    EXPECT_TRUE(out.SetFormat(kWaveFormatImaAdpcm, 1, 8080, 4));
    EXPECT_EQ(&Buffer(), before);
    EXPECT_EQ(device->created, 1);
    EXPECT_EQ(out.BlockSize(), kBlock);
}

TEST_F(AudioOutTest, CameraRateOf16160MakesTwoSecondBlocksOfBytes)
{
    ASSERT_TRUE(out.Open(nullptr));
    WriteBlocks(out, 2);
    ASSERT_TRUE(out.SetFormat(kWaveFormatImaAdpcm, 1, 16160, 4));
    // A block is one second at any rate: 16,160 samples x 2 bytes = 32,320.
    EXPECT_EQ(out.BlockSize(), 32320u);
    EXPECT_EQ(Buffer().desc.bytes, 32320u * 60);
    EXPECT_EQ(Buffer().desc.format.rate, 16160u);
    EXPECT_EQ(Buffer().desc.format.bits, 16);
    EXPECT_EQ(out.WriteOffset(), 0u);
    EXPECT_FALSE(out.Playing());

    // The camera's 16160 Hz chunk: 32 blocks of 256 bytes, 16,160 samples.
    std::vector<uint8_t> second = CameraSecond();
    std::vector<uint8_t> chunk = second;
    chunk.insert(chunk.end(), second.begin(), second.end());
    std::vector<uint8_t> expected(32320);
    ASSERT_EQ(ImaAdpcmConvert(chunk.data(), expected.data(), 32320, 2, 8192, 256, 1, 0, 0, 0), 32320);
    _frame_t r = Record(chunk);
    EXPECT_EQ(out.Process(&r), 0);
    EXPECT_EQ(Buffer().Bytes(0, 32320), expected);
}

TEST_F(AudioOutTest, ImpossibleFormatLeavesNoBufferUntilAGoodOne)
{
    ASSERT_TRUE(out.Open(nullptr));
    // Rate 0 would make an empty block. 0x40000000 gives a block of 2^31 bytes, which fits 32
    // bits, but 60 of them do not; at 4,000,000,000 even one block is too large.
    for (uint32_t rate : {0u, 0x40000000u, 4000000000u}) {
        EXPECT_FALSE(out.SetFormat(kWaveFormatImaAdpcm, 1, rate, 4)) << rate;
        // The refused format also costs the old buffer, so records fail instead of playing at the
        // former rate.
        EXPECT_FALSE(out.HasBuffer());
        std::vector<uint8_t> adpcm = CameraSecond();
        _frame_t r = Record(adpcm);
        EXPECT_EQ(out.Process(&r), -1);
    }
    EXPECT_TRUE(out.SetFormat(kWaveFormatImaAdpcm, 1, 8080, 4));
    EXPECT_TRUE(out.HasBuffer());
}

TEST_F(AudioOutTest, SameFormatRemakesABufferAnEarlierFailureLost)
{
    ASSERT_TRUE(out.Open(nullptr));
    // The format changes but its buffer cannot be made. Asking for the same format again must then
    // try anew; a check for an unchanged format alone would leave the output without a buffer.
    script.create = SoundResult::OutOfMemory;
    EXPECT_FALSE(out.SetFormat(kWaveFormatImaAdpcm, 1, 16160, 4));
    script.create = SoundResult::Ok;
    EXPECT_TRUE(out.SetFormat(kWaveFormatImaAdpcm, 1, 16160, 4));
    EXPECT_TRUE(out.HasBuffer());
}

TEST_F(AudioOutTest, OnlyImaAdpcmIsDecoded)
{
    ASSERT_TRUE(out.Open(nullptr));
    // The format is accepted and gets its buffer, yet its records are written as silence, since
    // there is no decoder for them.
    ASSERT_TRUE(out.SetFormat(kWaveFormatMsAdpcm, 1, 8080, 16));
    Buffer().Fill(0xEE);
    std::vector<uint8_t> adpcm = CameraSecond();
    _frame_t r = Record(adpcm);
    EXPECT_EQ(out.Process(&r), 0);
    EXPECT_EQ(Buffer().Bytes(0, kBlock), std::vector<uint8_t>(kBlock, 0));
}

TEST_F(AudioOutTest, ReleaseBufferStopsAndDrops)
{
    ASSERT_TRUE(out.Open(nullptr));
    WriteBlocks(out, 2);
    // Unlike Stop, which keeps the buffer for the next start, this gives it up, so a new Open has
    // to come before further records.
    out.ReleaseBuffer();
    EXPECT_FALSE(out.HasBuffer());
    EXPECT_FALSE(out.Playing());
    EXPECT_EQ(out.WriteOffset(), 0u);
    EXPECT_TRUE(out.Open(nullptr)) << "Open makes it again";
}
