// The card source's worker: one job per start, reported once, and stopped,
// closed or destroyed in any order without a thread left behind.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "platform/Clock.h"
#include "platform/OwnerMessages.h"
#include "platform/Trace.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/GroupCursor.h"
#include "support/FakeSourceOwner.h"
#include "support/TestCard.h"

namespace {

// Reads the kernel's count of this process's threads. The label "Threads:" is 8 characters long
// and stoi skips the blanks after it; -1 means that the line was not found.
int ThreadCount()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    return -1;
}

// A source whose delete job walks its groups as the real jobs do, one entry at
// a time, and can be held at each entry until the test lets it go on.
class SteppingSource : public CSourceBoxCtx {
public:
    using CSourceBoxCtx::CSourceBoxCtx;
    // The base destructor would come too late: by then the mutex and the list below are gone and
    // DeleteByGroup no longer resolves to this class. The worker has to be finished while the
    // object is still whole.
    ~SteppingSource() override { Stop(10000); }  // the job uses the members below

    // Set by the test and read by the worker, hence atomic like the two members below. While it is
    // true the job waits at its current entry.
    std::atomic<bool> hold{false};
    // Goes up before the wait at an entry, which is how a test can tell that the job is being
    // held.
    std::atomic<int> entered{0};
    std::atomic<bool> cancelled{false};
    std::vector<int> Visited()
    {
        // Returns a copy made under the lock, because the worker may be adding to the list.
        std::lock_guard lock(m_mutex);
        return m_visited;
    }

protected:
    bool DeleteByGroup() override
    {
        // The worker can run before Start has stored its handle, so the job waits for that first.
        // If the wait fails, it leaves without visiting an entry.
        if (!WaitForThreadHandle("DeleteByGroup Thread is not IsActive\n"))
            return false;
        // The break below leaves just the cursor loop; the test of cancelled is what keeps the
        // next group from starting.
        for (int i = 0; i < GroupCount() && !cancelled; ++i) {
            GroupCursor cursor(GroupJobs()[i], JobList());
            while (FileEntry* entry = cursor.Next()) {
                if (!Step(*entry))
                    break;
            }
        }
        // Reached by a cancelled job as well, which therefore ends with one WM_JOB_DONE like a
        // finished one. The queues are reset before the job is ended, because a test reads
        // queueResets as soon as the message is there.
        Owner()->ResetFirstChannelQueues();
        EndJob();
        return true;
    }

private:
    // False when the job was cancelled before this entry.
    bool Step(const FileEntry& entry)
    {
        ++entered;
        // Running turns false when the source is stopped, so a held job can be cancelled without
        // hold being cleared.
        while (hold && Running())
            platform::Sleep(2);
        // Checked after the wait and before the entry is recorded: a job stopped while held at its
        // first entry leaves Visited empty.
        if (!Running()) {
            cancelled = true;
            return false;
        }
        std::lock_guard lock(m_mutex);
        m_visited.push_back(entry.tablePosition);
        return true;
    }

    std::mutex m_mutex;
    std::vector<int> m_visited;
};

// Puts five one-second recordings on a card, in slots 1 to 5 with minutes 0 to 4, and runs jobs on
// it through a source. The thread count taken at the end of SetUp is the measure for each test: a
// source that leaves its worker behind shows up in TearDown.
class SourceWorker : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_card.Ready()) << m_card.Why();
        // The source finds its card through this digit.
        owner.digit = char('0' + m_card.Number());
        for (int k = 0; k < 5; ++k) {
            zrcam::RecordingPlan plan;
            plan.seconds = 1;
            plan.time = ZrTime{24, 5, 17, 8, uint8_t(k), 0};  // table order is time order
            const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
            ASSERT_TRUE(layout.error.empty()) << layout.error;
            ASSERT_EQ(zrcam::WriteRecording(m_card.ImagePath(), zrfs::SlotStart(m_card.Volume(), k + 1), layout), 0);
        }
        // Taken last, so that threads started while the card was being set up are not mistaken for
        // workers.
        m_threads = ThreadCount();
    }
    void TearDown() override { EXPECT_EQ(ThreadCount(), m_threads) << "a worker was left running"; }

    // A record for count recordings from list position first on. The count may reach past the
    // list's end, which one test uses.
    SaveJobRecord Run(int first, int count)
    {
        SaveJobRecord r{};
        r.entry = first;  // table order is list order on this card
        r.first = first;
        r.count = count;
        return r;
    }
    size_t Count(uint32_t message)
    {
        size_t n = 0;
        for (uint32_t m : owner.sink.Messages())
            n += m == message;
        // The comparison adds 1 for a match and 0 otherwise.
        return n;
    }
    // Starts a delete job on the one run and waits until it holds at its first recording.
    void StartHeld(SteppingSource& source, SaveJobRecord (&runs)[1])
    {
        // The parameter type admits exactly one record, which matches the count passed here.
        source.SetGroupJob(runs, 1, AVI_EVENT_DELETE_BY_GROUP);
        // Set before Start; the worker could otherwise be past the first recording before it is
        // told to hold.
        source.hold = true;
        ASSERT_TRUE(source.Start());
        WaitUntilEntered(source);
    }
    void WaitUntilEntered(SteppingSource& source)
    {
        // Polls for about five seconds at most, then lets the assertion fail instead of hanging.
        for (int i = 0; i < 5000 && source.entered == 0; ++i)
            platform::Sleep(1);
        ASSERT_GT(source.entered, 0) << "the job never reached its first recording";
    }

    testsupport::TestCard m_card;
    zrtest::FakeSourceOwner owner;
    int m_threads = 0;
};

// ---- One job per start ----------------------------------------------------------

TEST_F(SourceWorker, RunsTheJobOnTheChosenRunsAndReportsItOnce)
{
    SteppingSource source(&owner);
    // Five recordings, so the second run asks for positions 3 to 7 and gets 3 and 4. Of its count
    // of 5, 3 remain, which is what used[1].count shows below.
    SaveJobRecord runs[] = {Run(1, 2), Run(3, 5)};
    ASSERT_TRUE(source.SetGroupJob(runs, 2, AVI_EVENT_DELETE_BY_GROUP));
    ASSERT_TRUE(source.Start());
    ASSERT_TRUE(owner.sink.WaitFor(WM_JOB_DONE));
    EXPECT_EQ(source.Visited(), (std::vector<int>{1, 2, 3, 4})) << "the second run is cut at the list's end";
    // The job uses up its own copy of the records; the caller's stay as written.
    const SaveJobRecord* used = source.GroupJobs();
    ASSERT_NE(used, nullptr);
    EXPECT_NE(used, runs);
    EXPECT_EQ(used[0].first, 0);
    EXPECT_EQ(used[0].count, 0);
    EXPECT_EQ(used[1].first, 0);
    EXPECT_EQ(used[1].count, 3) << "what the list could not give stays in the record";
    EXPECT_EQ(runs[0].count, 2);
    EXPECT_EQ(runs[1].first, 3);
    EXPECT_EQ(owner.queueResets, 1);
    EXPECT_EQ(source.JobCode(), AVI_EVENT_NONE);
    EXPECT_EQ(source.GroupCount(), 0);

    // A worker whose job is over is released by the next job, which is taken.
    EXPECT_FALSE(source.JobRunning());
    SaveJobRecord other[] = {Run(0, 1)};
    EXPECT_TRUE(source.SetGroupJob(other, 1, AVI_EVENT_UNLOCK_BY_GROUP));
    EXPECT_FALSE(source.ThreadHandleSet());
    EXPECT_EQ(source.JobCode(), AVI_EVENT_UNLOCK_BY_GROUP);
    EXPECT_EQ(source.GroupCount(), 1);
    EXPECT_EQ(source.GroupJobs()[0].entry, 0);
    source.Stop(10000);
    EXPECT_EQ(source.GroupJobs(), nullptr) << "Stop forgets the job";

    // The unlock job was set but never started, so the one message belongs to the delete job.
    const auto entries = owner.sink.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].event.message, WM_JOB_DONE);
    EXPECT_EQ(entries[0].event.lParam, 0);
    EXPECT_EQ(entries[0].event.wParam, owner.OwnerWParam());
    EXPECT_FALSE(entries[0].sent) << "job messages are posted";
}

TEST_F(SourceWorker, EachJobCodeAnswersAsItShould)
{
    // The KML job without recordings to read fails the way a failed job does.
    for (int32_t code : {AVI_EVENT_KML_BY_GROUP}) {
        // No side data opener is set, so the worker has nothing to read; Start itself still
        // succeeds.
        CSourceBoxCtx source(&owner);
        SaveJobRecord runs[] = {Run(0, 1)};
        source.SetGroupJob(runs, 1, code);
        ASSERT_TRUE(source.Start()) << code;
        ASSERT_TRUE(owner.sink.WaitFor(WM_SOURCE_ERROR)) << code;
        // Closing before the entries are read makes sure that a second message would be seen.
        source.Close();
        const auto entries = owner.sink.Entries();
        ASSERT_EQ(entries.size(), 1u) << code;
        EXPECT_EQ(entries[0].event.lParam, -9) << code;
        owner.sink.Clear();
    }
    // Codes that name no job run nothing and say nothing.
    for (int32_t code : {0, 1, 5, 10, -1}) {
        CSourceBoxCtx source(&owner);
        source.SetGroupJob(nullptr, 0, code);
        // A worker does start, finds no job for the code and ends; Start reports the launch, not
        // the job.
        ASSERT_TRUE(source.Start()) << code;
        source.Close();
        EXPECT_TRUE(owner.sink.Messages().empty()) << code;
    }
}

TEST_F(SourceWorker, TheWorkerLogsTheJobItStartsAndItsEnd)
{
    // The worker writes its lines from its own thread, so the listener needs the lock.
    std::mutex mutex;
    std::vector<std::string> lines;
    platform::SetTraceListener([&](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    });
    {
        CSourceBoxCtx source(&owner);
        source.SetGroupJob(nullptr, 0, AVI_EVENT_UNLOCK_BY_GROUP);
        ASSERT_TRUE(source.Start());
        source.Stop(10000);
    }
    // The source is gone and the listener removed before lines is read, so the loop below needs no
    // lock.
    platform::SetTraceListener({});
    std::vector<std::string> worker;
    // Other trace lines are dropped; the worker's own must be exactly these two, in this order.
    for (const std::string& line : lines)
        if (line.rfind("CSourceBoxCtx: thread", 0) == 0)
            worker.push_back(line);
    EXPECT_EQ(worker, (std::vector<std::string>{"CSourceBoxCtx: thread start...AVI_EVENT_UNLOCK_BY_GROUP\n",
                                                "CSourceBoxCtx: thread quit!\n"}));
}

// ---- Stop, close and restart ------------------------------------------------------

TEST_F(SourceWorker, StopCancelsARunningJobAndKeepsTheJobList)
{
    SteppingSource source(&owner);
    SaveJobRecord runs[] = {Run(0, 5)};
    StartHeld(source, runs);
    // Copied while the job is held, to show that Stop leaves the very same entries in place and
    // not merely equal ones.
    const std::vector<FileEntry*> jobs = source.JobList();
    EXPECT_EQ(source.Stop(10000), 1);
    EXPECT_TRUE(source.cancelled);
    EXPECT_TRUE(source.Visited().empty());
    EXPECT_EQ(owner.sink.Messages(), std::vector<uint32_t>{WM_JOB_DONE}) << "a cancelled job still ends once";
    EXPECT_FALSE(source.ThreadHandleSet());
    // Stop empties the main list and resets the data offset, while the job list keeps its entries
    // alive.
    EXPECT_TRUE(source.MainList().empty());
    EXPECT_EQ(source.DataOffset(), 0);
    ASSERT_EQ(source.JobList(), jobs);
    for (size_t i = 0; i < jobs.size(); ++i)
        EXPECT_EQ(jobs[i]->tablePosition, i) << "the entries outlive the Stop";

    // The next start scans the card again and runs on the new list.
    SaveJobRecord again[] = {Run(4, 1)};
    source.SetGroupJob(again, 1, AVI_EVENT_DELETE_BY_GROUP);
    // The stepping state belongs to the test and not to the source, so it has to be reset by hand.
    // With cancelled still true the new job would visit nothing.
    source.hold = false;
    source.entered = 0;
    source.cancelled = false;
    ASSERT_TRUE(source.Start());
    // The sink still holds the cancelled job's message, so the new job's end is the second.
    ASSERT_TRUE(owner.sink.WaitFor(WM_JOB_DONE, 2));
    EXPECT_EQ(source.Visited(), std::vector<int>{4});
    EXPECT_EQ(source.DataOffset(), m_card.Volume().dataStart - zrfs::kVolumeStart);
    EXPECT_EQ(source.JobList(), source.MainList());
    source.Close();
    EXPECT_EQ(Count(WM_JOB_DONE), 2u);
}

TEST_F(SourceWorker, EachStartListsTheCardAsItIsThen)
{
    SteppingSource source(&owner);
    SaveJobRecord runs[] = {Run(0, 1)};
    // Runs one job and returns the minutes of the recordings listed, which identify them. The
    // argument is the number of WM_JOB_DONE messages expected so far, since the sink is not
    // cleared between calls. The stepping job deletes nothing, so the card changes only through
    // the edits below.
    const auto listed = [&](size_t jobs) {
        source.SetGroupJob(runs, 1, AVI_EVENT_DELETE_BY_GROUP);
        EXPECT_TRUE(source.Start());
        EXPECT_TRUE(owner.sink.WaitFor(WM_JOB_DONE, jobs));
        std::vector<int> minutes;
        // Read before Close, because the entries belong to the source.
        for (const FileEntry* entry : source.MainList())
            minutes.push_back(entry->time.minute);
        source.Close();  // as the window closes the source after each job
        return minutes;
    };
    EXPECT_EQ(listed(1), (std::vector<int>{0, 1, 2, 3, 4}));
    // Meanwhile the camera records another one and the first is deleted.
    zrcam::RecordingPlan plan;
    plan.seconds = 1;
    plan.time = ZrTime{24, 5, 17, 8, 5, 0};
    const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
    ASSERT_EQ(zrcam::WriteRecording(m_card.ImagePath(), zrfs::SlotStart(m_card.Volume(), 6), layout), 0);
    {
        // Opened for reading as well as writing, since writing alone would truncate the image.
        std::fstream image(m_card.ImagePath(), std::ios::in | std::ios::out | std::ios::binary);
        image.seekp(m_card.Volume().dataStart);  // the first table entry's mark
        image.put('D');
    }
    // Minute 0 has lost its entry and minute 5 has come in from slot 6, so the second list cannot
    // be a leftover of the first.
    EXPECT_EQ(listed(2), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(SourceWorker, ASecondStartWhileAJobRunsIsRefusedAndChangesNothing)
{
    SteppingSource source(&owner);
    SaveJobRecord runs[] = {Run(0, 2)};
    StartHeld(source, runs);
    const std::vector<FileEntry*> main = source.MainList(), jobs = source.JobList();
    // Compared as a pointer below: the running job must keep its own records, not get an equal
    // copy.
    const SaveJobRecord* held = source.GroupJobs();
    EXPECT_TRUE(source.JobRunning());
    SaveJobRecord other[] = {Run(0, 1)};
    // Returns true although a job is running, yet the checks below show that nothing was taken
    // over. The refusal comes from Start.
    EXPECT_TRUE(source.SetGroupJob(other, 1, AVI_EVENT_UNLOCK_BY_GROUP));
    EXPECT_FALSE(source.Start());
    EXPECT_EQ(source.GroupJobs(), held);
    EXPECT_EQ(source.GroupCount(), 1);
    EXPECT_EQ(source.JobCode(), AVI_EVENT_DELETE_BY_GROUP);
    EXPECT_EQ(source.MainList(), main);
    EXPECT_EQ(source.JobList(), jobs);
    source.hold = false;
    ASSERT_TRUE(owner.sink.WaitFor(WM_JOB_DONE));
    // Both entries are visited after the refused Start, so the held job went on undisturbed.
    EXPECT_EQ(source.Visited(), (std::vector<int>{0, 1}));
    source.Stop(10000);
    EXPECT_EQ(owner.sink.Messages(), std::vector<uint32_t>{WM_JOB_DONE});
}

TEST_F(SourceWorker, StartStopAndCloseInAnyOrderLeaveNoThreadAndOneMessagePerJob)
{
    // S: set a held delete job and start it; T: Stop; C: Close; R: let the job go
    // and wait for its end. The source is destroyed at the end of each sequence.
    const struct {
        // An example: in "SSTS" with "101" the first S starts a job, the second is refused while
        // it is held, T cancels it and the third S starts another, which the destructor cancels.
        // That makes two jobs and two WM_JOB_DONE.
        const char* ops;
        const char* starts;  // what each S must answer
        size_t done;         // WM_JOB_DONE expected in all
    } cases[] = {
        {"T", "", 0},    {"C", "", 0},    {"CC", "", 0},      {"TC", "", 0},      {"ST", "1", 1},    {"SC", "1", 1},
        {"SCC", "1", 1}, {"S", "1", 1},   {"SS", "10", 1},    {"SSTS", "101", 2}, {"SCST", "11", 2}, {"SRS", "11", 2},
        {"SRT", "1", 1}, {"STT", "1", 1}, {"SRSRC", "11", 2}, {"CSTCS", "11", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ops);
        {
            // Lives in a block of its own, so that it is destroyed before the messages and threads
            // are counted.
            SteppingSource source(&owner);
            SaveJobRecord runs[] = {Run(0, 3)};
            const char* expectStart = c.starts;
            for (const char* op = c.ops; *op; ++op) {
                switch (*op) {
                case 'S':
                    source.SetGroupJob(runs, 1, AVI_EVENT_DELETE_BY_GROUP);
                    // Set again with each S, because an R before it may have let the last job run
                    // free.
                    source.hold = true;
                    // Moves on by one answer for each S; the other letters use none up.
                    EXPECT_EQ(source.Start(), *expectStart++ == '1');
                    break;
                case 'T': source.Stop(10000); break;
                case 'C':
                    source.Close();
                    EXPECT_FALSE(source.IsDeviceOpen());
                    break;
                case 'R':
                    source.hold = false;
                    ASSERT_TRUE(owner.sink.WaitFor(WM_JOB_DONE));
                    break;
                }
            }
        }
        EXPECT_EQ(Count(WM_JOB_DONE), c.done);
        EXPECT_EQ(owner.sink.Messages().size(), c.done) << "nothing but the jobs' ends";
        EXPECT_EQ(ThreadCount(), m_threads);
        // Empties the sink so that the next sequence is counted by itself.
        owner.sink.Clear();
    }
}

TEST_F(SourceWorker, DestroyingTheSourceJoinsItsWorker)
{
    {
        // The plain class on purpose: SteppingSource stops in its own destructor and would hide
        // whether the base class joins its worker.
        CSourceBoxCtx source(&owner);
        SaveJobRecord runs[] = {Run(0, 1)};
        source.SetGroupJob(runs, 1, AVI_EVENT_REPAIR_BY_GROUP);
        // Nothing is waited for, so the destructor may meet the worker at any stage, even before
        // the job has begun.
        ASSERT_TRUE(source.Start());
    }
    EXPECT_EQ(ThreadCount(), m_threads);
    const std::vector<uint32_t> messages = owner.sink.Messages();
    ASSERT_FALSE(messages.empty());
    // How the job ends depends on how far it got, so both endings are accepted, and progress
    // messages may come before. The ending has to be the last message.
    EXPECT_TRUE(messages.back() == WM_JOB_DONE || messages.back() == WM_SOURCE_ERROR) << "the job ended once";
}

}  // namespace
