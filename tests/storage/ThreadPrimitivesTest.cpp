// The thread bases, the event lock and the playback clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Trace.h"
#include "platform/VirtualClock.h"
#include "storage/CMyThread.h"
#include "storage/EventMutex.h"
#include "storage/KorThread.h"
#include "storage/TickCountNs.h"

using namespace std::chrono_literals;

namespace {

// Collects trace lines while it lives. The listener holds this object's address, so the destructor
// must take it out again. The mutex is needed because lines may arrive from a worker thread while
// the test searches them.
struct TraceCapture {
    std::vector<std::string> lines;
    std::mutex mutex;
    TraceCapture()
    {
        platform::SetTraceListener([this](std::string_view s) {
            std::lock_guard lock(mutex);
            lines.emplace_back(s);
        });
    }
    ~TraceCapture() { platform::SetTraceListener({}); }
    bool Has(const std::string& line)
    {
        std::lock_guard lock(mutex);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// Works until m_running drops, or for a fixed time when told to ignore it.
class Worker : public CMyThread {
public:
    explicit Worker(std::chrono::milliseconds ignoreFor = 0ms) : m_ignoreFor(ignoreFor) {}
    // The thread has to end here and not in the base destructor: by then runs and m_ignoreFor
    // would be gone while Run could still be using them.
    ~Worker() override { Stop(INFINITE); }
    int Run() override
    {
        ++runs;
        // This branch never looks at m_running, so a Stop with a shorter limit than m_ignoreFor is
        // bound to time out.
        if (m_ignoreFor > 0ms) {
            std::this_thread::sleep_for(m_ignoreFor);
            return 7;
        }
        while (m_running)
            std::this_thread::sleep_for(1ms);
        return 7;
    }
    void StopRunning() { m_running = 0; }
    std::atomic<int> runs{0};

private:
    std::chrono::milliseconds m_ignoreFor;
};

class Body : public KorThread<Body> {
public:
    ~Body() override
    {
        // Raises the flag Run polls, then waits until the thread is no longer alive, so that the
        // members Run reads outlive it. The base destructor then finds nothing running.
        m_stop = 1;
        while (m_alive)
            std::this_thread::sleep_for(1ms);
    }
    int Run() override
    {
        ++runs;
        // There are two ways out: m_stop is the request to stop, while finish lets a test end the
        // body as if its work were done.
        while (!m_stop && !finish)
            std::this_thread::sleep_for(1ms);
        return 0;
    }
    std::atomic<int> runs{0};
    std::atomic<bool> finish{false};
};

// Polls up to 5000 times with a pause of 1 ms, so at least five seconds pass before it gives up.
// It doesn't report giving up, so callers check the state afterwards.
template <typename T>
void WaitUntil(T&& condition)
{
    for (int i = 0; i < 5000 && !condition(); ++i)
        std::this_thread::sleep_for(1ms);
}

}  // namespace

// ---- CMyThread ---------------------------------------------------------------

TEST(CMyThread, StopWithoutStartAnswersZero)
{
    Worker w;
    EXPECT_EQ(w.Stop(INFINITE), 0);
    EXPECT_FALSE(w.Running());
}

TEST(CMyThread, StopEndsTheBodyAndReleasesTheThread)
{
    Worker w;
    ASSERT_TRUE(w.Start());
    EXPECT_TRUE(w.Running());
    // Start may return before Run is entered. Waiting for the count makes sure the stop meets a
    // body already at work.
    WaitUntil([&] { return w.runs == 1; });
    EXPECT_EQ(w.Stop(1000), 1);
    EXPECT_EQ(w.Stop(1000), 0) << "the thread was released by the first stop";
    ASSERT_TRUE(w.Start()) << "a stopped thread object starts again";
    EXPECT_FALSE(w.Start()) << "no second thread beside a running one";
    EXPECT_EQ(w.Stop(1000), 1);
    // One run for each successful start; the refused start added none.
    EXPECT_EQ(w.runs, 2);
}

TEST(CMyThread, StopThatTimesOutTracesAndStillWaitsForTheThread)
{
    TraceCapture trace;
    // The body sleeps for 200 ms and the stop allows 10, so the limit passes first. Stop still
    // answers 1, as it does for a thread that ends in time.
    Worker w(200ms);
    ASSERT_TRUE(w.Start());
    EXPECT_EQ(w.Stop(10), 1);
    EXPECT_TRUE(trace.Has("<ASSERT>: someone thread death waiting...\n"));
    EXPECT_EQ(w.runs, 1) << "the body has returned: nothing is left running";
}

TEST(CMyThread, WaitReturnsWhenRunningDropsOrTimeIsUp)
{
    // Wait measures its time on this clock, while the body sleeps in real time and doesn't move
    // it. From 1000, a wait of 250 is over at 1250; the upper bound of 1260 leaves room for one
    // more poll.
    platform::VirtualClock clock(1000);
    platform::ScopedClock use(clock);
    Worker w;
    ASSERT_TRUE(w.Start());
    w.Wait(250);  // the virtual clock moves 10 ms per poll
    EXPECT_GE(clock.TickCount(), 1250u);
    EXPECT_LE(clock.TickCount(), 1260u);
    // Only drops the flag and doesn't release the thread, so the Stop at the end is still needed.
    w.StopRunning();
    const uint32_t before = clock.TickCount();
    w.Wait(100000);
    EXPECT_EQ(clock.TickCount(), before) << "returns at once once m_running is 0";
    w.Stop(INFINITE);
}

// ---- KorThread ---------------------------------------------------------------

TEST(KorThread, StartAndWaitReturnsWithTheThreadAlive)
{
    Body b;
    // m_state goes from 0 before the start to 2 once the body has finished. m_alive is watched
    // separately, as it decides whether Start creates a thread.
    EXPECT_EQ(b.m_state, 0);
    ASSERT_TRUE(b.StartAndWait());
    EXPECT_NE(b.m_state, 0);
    EXPECT_EQ(b.m_alive, 1);
    EXPECT_TRUE(b.Start()) << "alive: answers true";
    EXPECT_TRUE(b.StartAndWait());
    b.finish = true;
    WaitUntil([&] { return b.m_alive == 0; });
    EXPECT_EQ(b.m_state, 2);
    EXPECT_EQ(b.runs, 1) << "no second thread while the first was alive";
}

TEST(KorThread, RestartsAfterFinishingAndRunsTheCompletion)
{
    // Static, so that the lambda can reach it without a capture. It would keep its value if the
    // test ran twice in one process, hence the reset.
    static std::atomic<int> completed;
    completed = 0;
    Body b;
    b.m_completion = [](int arg) { completed += arg; };
    b.m_completionArg = 5;
    for (int round = 1; round <= 3; ++round) {
        // Left true from the round before, it would end the new body at once.
        b.finish = false;
        ASSERT_TRUE(b.StartAndWait());
        b.finish = true;
        WaitUntil([&] { return b.m_state == 2; });
        // Both waits are needed: while m_alive is set, Start answers true without a new thread,
        // and the next round would count no run. After round 3, runs is 3 and completed is 15.
        WaitUntil([&] { return b.m_alive == 0; });
        EXPECT_EQ(b.runs, round);
        EXPECT_EQ(completed, 5 * round);
    }
}

TEST(KorThread, StartClearsALeftoverStopFlag)
{
    Body b;
    // If the start left this flag set, Body's loop would end at once and the thread would not stay
    // alive.
    b.m_stop = 1;
    ASSERT_TRUE(b.StartAndWait());
    EXPECT_EQ(b.m_stop, 0);
    EXPECT_EQ(b.m_alive, 1);
}

TEST(KorThread, DestroyedWhileAlivePanicsAndRaisesTheStopFlag)
{
    // A base whose owner forgot to stop it: the template's destructor must not
    // leave the thread behind.
    // The start is waited for up to the thread's first step, not into Run:
    // the body says when it runs, so the object is deleted only then.
    static std::atomic<bool> running;
    // Static because a local struct can't use the automatic variables of the function around it.
    running = false;
    struct Forgetful : KorThread<int> {
        int Run() override
        {
            running = true;
            while (!m_stop)
                std::this_thread::sleep_for(1ms);
            return 0;
        }
    };
    testing::internal::CaptureStdout();
    {
        auto* f = new Forgetful;
        ASSERT_TRUE(f->StartAndWait());
        while (!running)
            std::this_thread::sleep_for(1ms);
        // Nothing in the test raises m_stop, so the loop in Run can end only through the base
        // destructor.
        delete static_cast<KorThread<int>*>(f);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Panic: ~KorThread() alive \n");
}

// ---- EventMutex --------------------------------------------------------------

TEST(EventMutex, SecondLockBlocksUntilAnyThreadUnlocks)
{
    EventMutex m;
    m.Init("");
    m.Lock();
    std::atomic<bool> second{false};
    std::thread again([&] {
        m.Lock();  // the holder itself would block here just the same: no re-entry
        second = true;
    });
    // Gives the second thread time to reach its Lock. The count of 2 then covers the holder and
    // the one waiting.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(second.load());
    EXPECT_EQ(m.LockCount(), 2);
    // This thread never locked: the lock has no owner, so an unlock from anywhere lets the waiter
    // in.
    std::thread other([&] { m.Unlock(); });
    other.join();
    again.join();
    EXPECT_TRUE(second.load());
    // The second thread ended without unlocking, so the lock is still held and is released here on
    // its behalf.
    m.Unlock();
    EXPECT_EQ(m.LockCount(), 0);
    m.Destroy();
}

TEST(EventMutex, AdmitsOneHolderAtATime)
{
    EventMutex m;
    m.Init("a name longer than sixty-three characters is cut to fit the sixty-four byte field");
    EXPECT_EQ(std::string(m.Name()).size(), 63u);
    // A plain int on purpose: only the lock keeps increments from being lost, and four threads of
    // 2000 rounds must give exactly 8000. Were two threads inside together, worst would reach 2.
    int counter = 0;
    std::atomic<int> inside{0}, worst{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                m.Lock();
                worst = std::max(worst.load(), ++inside);
                ++counter;
                --inside;
                m.Unlock();
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 8000);
    EXPECT_EQ(worst, 1);
    m.Destroy();
}

// ---- TickCountNs -------------------------------------------------------------

TEST(TickCountNs, IsTheTickCountInNanosecondsAndWrapsWithIt)
{
    // Two milliseconds before the 32-bit count wraps: 4294967294 ms times 1000000. The count wraps
    // before it is scaled, so the nanoseconds fall back to 0 and callers can't take them as ever
    // growing.
    platform::VirtualClock clock(0xFFFFFFFEu);
    platform::ScopedClock use(clock);
    EXPECT_EQ(TickCountNs(), 4294967294000000ull);
    clock.Advance(1);
    EXPECT_EQ(TickCountNs(), 4294967295000000ull);
    clock.Advance(1);
    EXPECT_EQ(TickCountNs(), 0ull);
    clock.Advance(5);
    EXPECT_EQ(TickCountNs(), 5000000ull);
}
