// The card-changing jobs on zrcam cards: repair, delete and unlock, each checked
// against the whole image before and after, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "platform/Clock.h"
#include "platform/OwnerMessages.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/QDiskSystem.h"
#include "storage/ZRCardAVICodec.h"
#include "support/AviBuilder.h"
#include "support/FakeSourceOwner.h"
#include "support/FaultDevice.h"
#include "support/Ffprobe.h"
#include "support/ImageDiff.h"
#include "support/TestCard.h"

using testsupport::ByteRange;
using testsupport::Describe;
using testsupport::ImageSnapshot;
using zrtest::Bytes;

namespace {

SaveJobRecord Record(int entry, int first, int count)
{
    SaveJobRecord r{};
    r.entry = entry;
    r.first = first;
    r.count = count;
    return r;
}

zrcam::RecordingSpec Short(int seconds = 1)
{
    zrcam::RecordingSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.seconds = seconds;
    return spec;
}

}  // namespace

class CardJobs : public testing::Test {
protected:
    void MakeCard(const zrcam::CardImageOptions& options = {})
    {
        theQDiskSystem.CloseAll();
        card.reset();  // its drive leaves the table before the next one joins
        card = std::make_unique<testsupport::TestCard>(options);
        ASSERT_TRUE(card->Ready()) << card->Why();
        owner.digit = char('0' + card->Number());
    }
    void TearDown() override { theQDiskSystem.CloseAll(); }

    int64_t Slot(int position) { return zrfs::SlotStart(card->Volume(), uint32_t(position + 1)); }
    int64_t LockMap() { return card->Volume().dataStart + zrfs::kLockMapOffset; }
    int64_t LockByte(int position) { return LockMap() + 2 * position + 1; }
    ByteRange SlotRange(int position) { return {Slot(position), Slot(position) + zrfs::kSlotSize}; }
    ByteRange Header(int position) { return {Slot(position), Slot(position) + 512}; }

    // Writes the recording into the slot of table position `position`; its time
    // follows the position, so that the source lists the card in table order.
    zrcam::SlotLayout Put(int position, zrcam::RecordingSpec spec)
    {
        spec.time = ZrTime{24, 5, 17, uint8_t(8 + position / 60), uint8_t(position % 60), 0};
        zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(spec);
        EXPECT_TRUE(layout.error.empty()) << layout.error;
        EXPECT_EQ(zrcam::WriteRecording(card->ImagePath(), Slot(position), layout), 0);
        return layout;
    }
    uint32_t U32(int64_t at)
    {
        const Bytes b = card->Bytes(at, 4);
        return zrtest::GetU32(b.data());
    }
    void SetU32(int64_t at, uint32_t value) { card->Patch(at, &value, 4); }

    // Runs one job to its end on a new source; the messages it sent.
    std::vector<uint32_t> RunJob(int32_t code, std::vector<SaveJobRecord> records)
    {
        owner.sink.Clear();
        CSourceBoxCtx source(&owner);
        source.SetGroupJob(records.data(), int(records.size()), code);
        EXPECT_TRUE(source.Start());
        for (int i = 0; i < 20000 && owner.sink.Count(WM_JOB_DONE) + owner.sink.Count(WM_SOURCE_ERROR) == 0; ++i)
            platform::Sleep(1);
        source.Close();  // joins the worker: every message is in
        return owner.sink.Messages();
    }
    ImageSnapshot Snap() { return ImageSnapshot::Take(card->ImagePath()); }

    std::unique_ptr<testsupport::TestCard> card;
    zrtest::FakeSourceOwner owner;
};

// ---- Unlock -------------------------------------------------------------------

TEST_F(CardJobs, UnlockClearsExactlyTheLockBytesOfLockedGroups)
{
    const struct {
        const char* name;
        std::map<int, uint8_t> locks;
        std::vector<SaveJobRecord> records;
        std::vector<int> cleared;
    } cases[] = {
        {"locked and unlocked groups", {{1, 0x0A}, {2, 0x08}, {4, 0x00}, {5, 0x02}, {7, 0x02}},
         {Record(1, 1, 2), Record(4, 4, 2)}, {1, 2}},
        {"either lock bit", {{0, 0x02}, {3, 0x08}, {6, 0x0A}, {7, 0x01}}, {Record(0, 0, 1), Record(3, 3, 1)}, {0, 3}},
        {"other bits alone are no lock", {{2, 0xF5}, {3, 0x0A}}, {Record(2, 2, 2)}, {}},
        {"near the table's end", {{254, 0x0A}, {255, 0x0A}}, {Record(255, 0, 1)}, {255}},
        {"a group that wraps", {{253, 0x08}, {254, 0x0A}, {255, 0x0A}, {0, 0x0A}, {1, 0x0A}, {2, 0x0A}},
         {Record(254, 0, 4)}, {254, 255, 0, 1}},
        {"positions outside the table", {{0, 0x0A}, {255, 0x0A}}, {Record(256, 0, 2), Record(-1, 0, 2)}, {}},
        {"a run longer than the table", {{10, 0x0A}, {9, 0x02}, {11, 0x02}}, {Record(10, 0, 1000)}, {9, 10, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zrcam::CardImageOptions options;
        options.lockFlags = c.locks;
        options.fullTable = true;
        MakeCard(options);
        Put(0, Short());
        const ImageSnapshot before = Snap();
        EXPECT_EQ(RunJob(AVI_EVENT_UNLOCK_BY_GROUP, c.records), std::vector<uint32_t>{WM_JOB_DONE});
        std::vector<ByteRange> expected;
        for (int p : c.cleared)
            expected.push_back({LockByte(p), LockByte(p) + 1});
        std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.begin < b.begin; });
        const auto diff = testsupport::DifferingRanges(before, Snap());
        EXPECT_EQ(diff, expected) << Describe(diff);
        for (int p : c.cleared)
            EXPECT_EQ(card->Bytes(LockByte(p), 1)[0], 0) << p;
        EXPECT_EQ(owner.queueResets, 1);
        owner.queueResets = 0;
    }
}

// ---- Delete -------------------------------------------------------------------

TEST_F(CardJobs, DeleteErasesTheChosenHeadersAndTheLocksOfLockedGroupsOnly)
{
    zrcam::CardImageOptions options;
    options.lockFlags = {{1, 0x0A}, {2, 0x02}, {4, 0x01}, {5, 0x08}};
    MakeCard(options);
    for (int p = 0; p < 7; ++p)
        Put(p, Short());
    const ImageSnapshot before = Snap();
    // Recordings 1-2 are a locked group; 4-5 a group whose first recording is not locked.
    const auto messages = RunJob(AVI_EVENT_DELETE_BY_GROUP, {Record(1, 1, 2), Record(4, 4, 2)});
    EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_JOB_PROGRESS), 4);
    EXPECT_EQ(messages.back(), WM_JOB_DONE);
    EXPECT_EQ(owner.queueResets, 1);

    const auto diff = testsupport::DifferingRanges(before, Snap());
    const std::vector<ByteRange> allowed = {{LockByte(1), LockByte(1) + 1}, {LockByte(2), LockByte(2) + 1},
                                            Header(1), Header(2), Header(4), Header(5)};
    EXPECT_TRUE(Outside(diff, allowed).empty()) << Describe(Outside(diff, allowed));
    for (int p : {1, 2, 4, 5})
        EXPECT_EQ(card->Bytes(Slot(p), 512), Bytes(512, 0)) << p;
    EXPECT_EQ(card->Bytes(LockByte(1), 1)[0], 0);
    EXPECT_EQ(card->Bytes(LockByte(2), 1)[0], 0);
    EXPECT_EQ(card->Bytes(LockByte(4), 1)[0], 0x01) << "an unlocked group's lock bytes stay";
    EXPECT_EQ(card->Bytes(LockByte(5), 1)[0], 0x08);

    // The card lists without them afterwards.
    CSourceBoxCtx source(&owner);
    ASSERT_TRUE(source.Start());
    source.Stop(10000);
    ASSERT_EQ(source.JobList().size(), 3u);
    EXPECT_EQ(source.JobList()[1]->tablePosition, 3);
}

TEST_F(CardJobs, ADeleteThatFailsMidwayReportsItAndLeavesTheOtherRecordings)
{
    MakeCard();
    for (int p = 0; p < 4; ++p)
        Put(p, Short());
    auto plan = std::make_shared<testsupport::FaultPlan>();
    testsupport::ScopedFaultDevices faults(plan);
    CSourceBoxCtx source(&owner);
    // A start without a job counts the scan's transfers; the job's own are the
    // lock map's read and write and then one write per header.
    const int64_t t0 = plan->transfers;
    ASSERT_TRUE(source.Start());
    source.Stop(10000);
    const int64_t scan = plan->transfers - t0;
    const ImageSnapshot before = Snap();
    plan->failAfterOps = plan->transfers + scan + 2 + 2;  // the third header's write fails
    std::vector<SaveJobRecord> records = {Record(0, 0, 4)};
    source.SetGroupJob(records.data(), 1, AVI_EVENT_DELETE_BY_GROUP);
    ASSERT_TRUE(source.Start());
    ASSERT_TRUE(owner.sink.WaitFor(WM_SOURCE_ERROR));
    source.Close();
    plan->failAfterOps = -1;
    EXPECT_EQ(owner.sink.Count(WM_JOB_DONE), 0);
    EXPECT_EQ(owner.sink.Last().lParam, -9);
    const auto diff = testsupport::DifferingRanges(before, Snap());
    EXPECT_TRUE(Outside(diff, {Header(0), Header(1)}).empty()) << Describe(diff);
    EXPECT_EQ(card->Bytes(Slot(1), 4), Bytes(4, 0));
    EXPECT_EQ(std::memcmp(card->Bytes(Slot(2), 4).data(), "RIFF", 4), 0) << "the failed write changed nothing";
    EXPECT_EQ(std::memcmp(card->Bytes(Slot(3), 4).data(), "RIFF", 4), 0);
}

TEST_F(CardJobs, AJobWhoseVolumeDoesNotOpenFailsBeforeWriting)
{
    MakeCard();
    Put(0, Short());
    const ImageSnapshot before = Snap();
    for (int32_t code : {AVI_EVENT_DELETE_BY_GROUP, AVI_EVENT_UNLOCK_BY_GROUP, AVI_EVENT_REPAIR_BY_GROUP}) {
        CSourceBoxCtx source(&owner);
        source.SetDevicePath(card->ImagePath() + ".gone");
        std::vector<SaveJobRecord> records = {Record(0, 0, 1)};
        source.SetGroupJob(records.data(), 1, code);
        ASSERT_TRUE(source.Start()) << code;
        ASSERT_TRUE(owner.sink.WaitFor(WM_SOURCE_ERROR)) << code;
        source.Close();
        EXPECT_EQ(owner.sink.Last().lParam, -9) << code;
        EXPECT_EQ(owner.sink.Count(WM_JOB_DONE), 0) << code;
        owner.sink.Clear();
    }
    EXPECT_TRUE(testsupport::DifferingRanges(before, Snap()).empty());
}

// ---- Repair -------------------------------------------------------------------

namespace {

struct Damage {
    const char* name;
    zrcam::RecordingSpec spec;
    // Applied to the written recording; gets the slot start and its layout.
    std::function<void(CardJobs&, int64_t, const zrcam::SlotLayout&)> apply;
    uint32_t frames;  // expected after the repair
    uint32_t audio;
};

}  // namespace
