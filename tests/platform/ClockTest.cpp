/*
 * Checks the replaceable clock behind GetTickCount and Sleep: a virtual clock that either advances
 * by each sleep or holds sleepers until a test moves the time, and the system clock used by
 * default.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/Clock.h"
#include "platform/VirtualClock.h"

using platform::VirtualClock;

TEST(VirtualClock, AutoAdvanceMovesBySleeps)
{
    VirtualClock clock(100);
    platform::ScopedClock use(clock);
    EXPECT_EQ(platform::GetTickCount(), 100u);
    platform::Sleep(40);
    EXPECT_EQ(platform::GetTickCount(), 140u);
}

TEST(VirtualClock, BlockingSleeperWakesOnlyWhenTimeReachesIt)
{
    VirtualClock clock(0, /*autoAdvance=*/false);
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        clock.SleepMs(50);
        woke = true;
    });
    // Without this wait the thread might go to sleep after the advance and wake at 99 instead of
    // 50.
    clock.WaitForSleepers(1);
    clock.Advance(49);
    EXPECT_FALSE(woke.load());
    EXPECT_EQ(clock.Sleepers(), 1);
    clock.Advance(1);
    sleeper.join();
    EXPECT_TRUE(woke.load());
}

TEST(VirtualClock, SetAcrossTheWrapKeepsSleepersOrdered)
{
    VirtualClock clock(0xFFFFFFF0u, false);
    std::thread sleeper([&] { clock.SleepMs(0x20); });  // wakes at 0x10 after the wrap
    clock.WaitForSleepers(1);
    clock.Set(0x05);
    EXPECT_EQ(clock.Sleepers(), 1);
    clock.Set(0x10);
    sleeper.join();
    EXPECT_EQ(clock.TickCount(), 0x10u);
}

TEST(SystemClock, IsTheDefaultAndMovesForward)
{
    const uint32_t before = platform::GetTickCount();
    platform::Sleep(20);
    // Unsigned subtraction stays correct across a wrap; 15 allows for coarse ticks.
    EXPECT_GE(platform::GetTickCount() - before, 15u);
}
