#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CardFixture.h"
#include "platform/VirtualClock.h"

namespace {

std::atomic<int> g_removedCalls{0};
std::atomic<int> g_removedArg{0};

void OnCardRemoved(int arg)
{
    g_removedArg = arg;
    ++g_removedCalls;
}

// The watchdog sleeps on a virtual clock that the test moves on in 100 ms slices.
class CardWatchdog : public CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        if (IsSkipped())
            return;
        g_removedCalls = 0;
        g_removedArg = 0;
        theQDiskSystem.SetCardCallback(OnCardRemoved);
        ASSERT_EQ(Init(), QDiskSystem::kOpened);
    }
    void TearDown() override
    {
        clock.Release();  // lets a sleeping watchdog see its stop flag
        CardFixture::TearDown();
    }
    // Moves the clock on in 100 ms slices, each while the watchdog sleeps, until
    // `done` holds; false when it does not within `slices` slices (or 5 s).
    template <typename Done>
    bool AdvanceUntil(Done done, int slices = 40)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (slices == 0 || std::chrono::steady_clock::now() > limit)
                return false;
            if (clock.Sleepers() > 0) {
                clock.Advance(100);
                --slices;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    platform::VirtualClock clock{0, false};
    platform::ScopedClock scoped{clock};
};

TEST_P(CardWatchdog, AVanishedCardIsReportedOnceAndProbingStops)
{
    const int64_t opensBefore = plan->opens;
    ASSERT_TRUE(AdvanceUntil([&] { return plan->opens > opensBefore; })) << "a probe every 16 slices";
    EXPECT_EQ(g_removedCalls, 0) << "the card is there";
    plan->vanished = true;
    ASSERT_TRUE(AdvanceUntil([] { return !theQDiskSystem.m_alive; }));
    EXPECT_EQ(g_removedCalls, 1);
    EXPECT_EQ(g_removedArg, 1);
    const int64_t opens = plan->opens;
    clock.Advance(10000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(plan->opens, opens) << "no probe follows";
    EXPECT_EQ(g_removedCalls, 1);
    EXPECT_EQ(theQDiskSystem.PhysicalDrive(), card->Number()) << "the card stays open until its owner closes it";
}

TEST_P(CardWatchdog, ARemovedImageIsNoticed)
{
    // A loop device still open by the card stays bound after losetup -d; its
    // removal is what the vanishing fault device stands for.
    if (GetParam() == testsupport::CardBackend::kLoopDevice)
        GTEST_SKIP() << "a busy loop device cannot be taken away";
    card->Remove();
    ASSERT_TRUE(AdvanceUntil([] { return !theQDiskSystem.m_alive; }));
    EXPECT_EQ(g_removedCalls, 1);
}

TEST_P(CardWatchdog, CloseAllStopsItWithinASlice)
{
    clock.WaitForSleepers(1);
    clock.Release();
    theQDiskSystem.CloseAll();
    EXPECT_FALSE(theQDiskSystem.m_alive);
    EXPECT_EQ(g_removedCalls, 0);
}

ZR_CARD_BACKENDS(CardWatchdog);

}  // namespace
