/*
 * Checks the audio output under concurrent use, the idle per-channel audio context and the
 * frame-rate timer. The thread test runs with the null device, so it watches answers and ranges,
 * not sound. The context test installs a factory that hands out fakes and keeps a raw pointer to
 * look into them; it resets the factory at the end because the lambda refers to the test's own
 * locals.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "FakeSoundDevice.h"
#include "playback/CAudioCtx.h"
#include "playback/CAudioOut.h"
#include "playback/CFpsCtrl.h"

// --- the process-wide output across threads ---------------------------------------

// The player's threads write records, stop and change the format while the
// interface thread sets the volume and the buffer is released under them; the
// sanitizers see any use of a buffer after it went.
TEST(AudioOutThreads, FormatVolumeAndReleaseAreSafeAgainstWriting)
{
    CAudioOut out;  // null device
    ASSERT_TRUE(out.Open(nullptr));
    std::atomic<bool> go{true};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        std::vector<uint8_t> pcm(32320, 1);
        for (int i = 0; i < 3000 && go; ++i) {
            _frame_t r{};
            r.fdata = pcm.data();
            r.fsize = static_cast<int32_t>(i % 2 ? 16160 : 32320);
            r.ftype = ft_imaadpcm;
            int32_t ms = 0;
            const int answer = out.Process(&r, &ms);
            // A record may arrive just after a release, so -1 is as good an answer as 0. The
            // latency stays at or under 30,000 ms, half of the 60 one-second blocks, since a
            // greater lead restarts the ring.
            EXPECT_TRUE(answer == 0 || answer == -1);
            EXPECT_GE(ms, 0);
            EXPECT_LE(ms, 30000);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 300; ++i) {
            out.SetFormat(kWaveFormatImaAdpcm, 1, i % 2 ? 16160 : 8080, 4);
            if (i % 7 == 0)
                out.ReleaseBuffer();
            if (i % 5 == 0)
                out.Stop();
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 3000; ++i)
            out.SetVolume(-(i % 10) * 200);
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 300; ++i)
            out.Open(nullptr);
    });
    // Thread 0, the writer, is joined last so that it can overlap the others; go then cuts its
    // loop short.
    for (size_t i = 1; i < threads.size(); ++i)
        threads[i].join();
    go = false;
    threads[0].join();
    EXPECT_TRUE(out.SetFormat(kWaveFormatImaAdpcm, 1, 8080, 4));
    EXPECT_TRUE(out.Open(nullptr));
}

// --- the idle per-channel contexts ------------------------------------------------

TEST(AudioCtx, CreateDeviceMakesTheFixedBufferAndStopReleasesIt)
{
    FakeSoundScript script;
    FakeSoundDevice* device = nullptr;
    platform::SetSoundDeviceFactory([&] {
        auto made = std::make_unique<FakeSoundDevice>(script);
        device = made.get();
        return made;
    });
    {
        CAudioCtx ctx;
        ASSERT_TRUE(ctx.CreateDevice(nullptr));
        ASSERT_NE(device->last, nullptr);
        const platform::SoundBufferDesc& d = device->last->desc;
        EXPECT_EQ(d.bytes, 969600u);
        EXPECT_EQ(d.format.rate, 8080u);
        EXPECT_EQ(d.format.bits, 16);
        EXPECT_EQ(d.format.channels, 1);
        EXPECT_EQ(device->last->notifyOffsets.size(), 60u);
        // The mark sits mid-block: 8,080 + 59 x 16,160 = 961,520, half a block before the ring's
        // end at 969,600.
        EXPECT_EQ(device->last->notifyOffsets[59], 8080u + 16160u * 59);
        EXPECT_TRUE(ctx.CreateDevice(nullptr));
        EXPECT_EQ(device->created, 1);

        // Stop answers 0 without a thread and 1 after joining one, but it drops the buffer even
        // here.
        EXPECT_EQ(ctx.Stop(100), 0) << "no thread to stop";
        EXPECT_FALSE(ctx.HasBuffer());
        EXPECT_EQ(ctx.Run(), 0);
    }
    script.create = platform::SoundResult::OutOfMemory;
    CAudioCtx failing;
    EXPECT_FALSE(failing.CreateDevice(nullptr));
    platform::SetSoundDeviceFactory({});
}

TEST(AudioCtx, StartedThreadIsStoppedAndJoined)
{
    CAudioCtx ctx;
    ASSERT_TRUE(ctx.Start());
    EXPECT_EQ(ctx.Stop(1000), 1);
    EXPECT_FALSE(ctx.Running());
}

TEST(FpsCtrl, IntervalIsThePeriodOfTheRate)
{
    EXPECT_NEAR(CFpsCtrl().Interval(), 33.333333, 1e-6);
    EXPECT_DOUBLE_EQ(CFpsCtrl(25).Interval(), 40.0);
    // A rate of 0 gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(CFpsCtrl(0).Interval(), 0.0);
    EXPECT_DOUBLE_EQ(CFpsCtrl().NextDeadline(), 0.0);
}
