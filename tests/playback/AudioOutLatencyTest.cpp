// The queued-sound figures that the audio output reports, with the null device
// playing on a virtual clock: each row advances the clock, hands over one
// record and checks the milliseconds reported before the record was written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/NullSoundDevice.h"
#include "platform/Trace.h"
#include "platform/VirtualClock.h"
#include "playback/CAudioOut.h"

namespace {

struct Row {
    uint32_t advanceMs;  // clock movement before the record
    int32_t ms;          // reported latency
    bool restart = false;
};

class AudioOutLatency : public testing::Test {
protected:
    void SetUp() override
    {
        platform::SetTraceListener([this](std::string_view line) {
            if (line.find("Stop playing") != line.npos)
                ++restarts;
        });
        ASSERT_TRUE(out.Open(nullptr));
    }
    void TearDown() override { platform::SetTraceListener({}); }

    void Run(const std::vector<Row>& rows, uint32_t blockBytes)
    {
        std::vector<uint8_t> pcm(blockBytes, 0);  // one block of PCM: copied as it is
        for (size_t i = 0; i < rows.size(); ++i) {
            clock.Advance(rows[i].advanceMs);
            _frame_t r{};
            r.fdata = pcm.data();
            r.fsize = static_cast<int32_t>(pcm.size());
            r.ftype = ft_imaadpcm;
            const int before = restarts;
            int32_t ms = -1;
            ASSERT_EQ(out.Process(&r, &ms), 0) << "row " << i;
            EXPECT_EQ(ms, rows[i].ms) << "row " << i;
            EXPECT_EQ(restarts - before, rows[i].restart ? 1 : 0) << "row " << i;
        }
    }

    platform::VirtualClock clock{1000};
    platform::ScopedClock useClock{clock};
    CAudioOut out;  // no factory installed: the null device
    int restarts = 0;
};

}  // namespace

// 8080 Hz, 16-bit: 16,160 bytes a second, 16.16 bytes a millisecond, cursor on
// even bytes; latency = queued bytes x 1000 / 16,160, rounded down.
TEST_F(AudioOutLatency, FollowsThePlayCursorAt8080Hz)
{
    Run(
        {
            {0, 0},        // first record: starts the buffer at 0
            {0, 1000},     // cursor 0, writer at one block
            {500, 1500},   // cursor 8,080, writer 32,320
            {250, 2250},   // cursor 12,120, writer 48,480
            {333, 2917},   // cursor 17,500 (17,501.28 down to even), 47,140 queued: 2,917.08
            {2917, 1000},  // 4,000 ms: cursor 64,640, writer 80,800
            {1000, 1000},
            {2001, 0, true},  // cursor 1.9 ms past the writer: the ring restarts at 0
            {0, 1000},
        },
        16160);
}

TEST_F(AudioOutLatency, StaysTrueAcrossTheWrapOfTheRing)
{
    std::vector<Row> rows = {{0, 0}, {0, 1000}, {0, 2000}};
    for (int i = 0; i < 120; ++i)  // one record a second for two turns of the 60-second ring
        rows.push_back({1000, 2000});
    // The writer wrapped at records 60 and 120; while it sits before the cursor the
    // figure is (wrap offset - cursor + writer), otherwise (writer - cursor).
    rows.push_back({250, 2750});  // cursor a quarter into block 120, writer at block 123
    rows.push_back({750, 3000});
    Run(rows, 16160);
    EXPECT_EQ(restarts, 0);
}

TEST_F(AudioOutLatency, WriterMoreThanHalfTheRingAheadRestarts)
{
    // Records faster than real time, the cursor held at 0: 30 blocks ahead (half
    // the ring) still passes, 31 restart the ring with this record at 0.
    std::vector<Row> rows = {{0, 0}};
    for (int i = 1; i <= 30; ++i)
        rows.push_back({0, i * 1000});
    rows.push_back({0, 0, true});
    rows.push_back({0, 1000});
    Run(rows, 16160);
    EXPECT_EQ(out.WriteOffset(), 2u * 16160);
}

TEST_F(AudioOutLatency, FollowsThePlayCursorAt16160Hz)
{
    ASSERT_TRUE(out.SetFormat(kWaveFormatImaAdpcm, 1, 16160, 4));
    Run(
        {
            {0, 0},
            {0, 1000},
            {1, 1999},  // 32.32 bytes down to 32: (64,640 - 32) x 1000 / 32,320 = 1,999.0
            {499, 2500},
            {1500, 2000},
        },
        32320);
}
