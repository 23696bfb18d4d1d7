// The card source's scan of a zrcam card: what it lists, in which order, and
// how it refuses a card it cannot trust.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "CardFixture.h"
#include "RecordOption.h"
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "platform/DriveTable.h"
#include "platform/OwnerMessages.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/SideData.h"
#include "support/FakeSourceOwner.h"

namespace {

// Builds a card image with chosen recordings, then lets a source scan it through the drive digit
// that owner reports. Positions count table entries from 0 and slots count from 1, so position 3
// belongs to slot 4. Recordings are written straight to the device, and plan injects read failures
// and counts opens.
class SourceScan : public CardFixture {
protected:
    // A table entry takes 32 bytes: position 3 starts 96 bytes into the data area.
    int64_t EntryOffset(int position) const { return Volume().dataStart + position * 32; }
    int64_t SlotOf(int position) const { return zrfs::SlotStart(Volume(), uint32_t(position + 1)); }

    // Writes the recording that a zrcam --record option describes into its slot,
    // `shift` bytes further on than the layout puts it.
    zrcam::RecordOption Record(const std::string& option, int64_t shift = 0)
    {
        // The option string is parsed into a plan, the plan laid out as a slot, and the slot
        // written to the card. The parsed option is returned so that a test can compare the scan's
        // result with what it asked for; a string that does not parse fails the test and returns
        // an empty option.
        std::string error;
        const std::optional<zrcam::RecordOption> o = zrcam::ParseRecordOption(option, error);
        EXPECT_TRUE(o) << option << ": " << error;
        if (!o)
            return {};
        const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(o->plan);
        EXPECT_TRUE(layout.error.empty()) << layout.error;
        EXPECT_EQ(zrcam::WriteRecording(card->DevicePath(), SlotOf(int(o->slot) - 1) + shift, layout), 0);
        // The lock map has two bytes per slot and the flags sit in the second: slot 3 has its
        // flags at byte 5 of the map. Without a lock= part the map is left alone.
        if (o->lockFlags)
            card->PatchByte(Volume().dataStart + zrfs::kLockMapOffset + 2 * (o->slot - 1) + 1, *o->lockFlags);
        return *o;
    }
    void ClearFrames(int position)
    {
        // Zeroes the four bytes at 48 in the recording's header. The scan still lists such a
        // recording, with noFrames set and totalFrames 0.
        const uint32_t none = 0;
        card->Patch(SlotOf(position) + 48, &none, 4);
    }
    // The mark is the entry's first byte: 'P' for a listed recording, 'D' or 0xE5 for a deleted
    // one, 0 for the end of the table.
    void Mark(int position, uint8_t mark) { card->PatchByte(EntryOffset(position), mark); }

    // A card with one recording at position 0, for the refusals.
    void MakeSmallCard() { Record("1,seconds=1"); }

    // A refusal shows in Start's return value alone: no worker is started and the owner hears
    // nothing. The sink has to be empty on entry, so a caller whose earlier source may have posted
    // something clears it first.
    void ExpectRefused(CSourceBoxCtx& source, const std::string& why)
    {
        EXPECT_FALSE(source.Start()) << why;
        EXPECT_FALSE(source.IsDeviceOpen()) << why << ": a failed scan leaves the source closed";
        EXPECT_TRUE(source.MainList().empty()) << why;
        EXPECT_TRUE(source.JobList().empty()) << why;
        EXPECT_FALSE(source.ThreadHandleSet()) << why;
        EXPECT_TRUE(owner.sink.Messages().empty()) << why;
    }

    zrtest::FakeSourceOwner owner;
    void SetUp() override
    {
        CardFixture::SetUp();
        // After a skip there may be no card to ask. The number has to fit one character, hence 0
        // to 9.
        if (!IsSkipped())
            owner.digit = char('0' + card->Number());
    }
};

// ---- What the scan lists ------------------------------------------------------

TEST_P(SourceScan, ListsTheCardsRecordingsByTimeWithTheirTablePositionsAndLocks)
{
    zrcam::CardImageOptions options;
    options.times = {{2, ZrTime{20, 1, 1, 0, 0, 0}}};  // the header's time counts, not the table's
    MakeCard(options);
    // MakeCard has put another card in place since SetUp, so its drive number is read again.
    owner.digit = char('0' + card->Number());
    // The card's manifest: the recordings as zrcam describes them, by slot (table position + 1).
    const std::vector<zrcam::RecordOption> manifest = {
        Record("3,size=1280x480,two,seconds=1,fps=30,group=3,lock=2,time=2024-05-17T09:00:00"),
        Record("5,size=640x480,seconds=1,fps=15,group=1,time=2024-05-17T08:00:00"),
        Record("6,size=720x576,seconds=1,fps=25,group=7,lock=8,time=2024-05-16T23:59:59"),
    };
    // Has to follow the Record call for slot 6, which would otherwise write the frame count again.
    ClearFrames(5);
    Record("1,seconds=1,group=9,lock=10,time=2024-05-01T00:00:00");
    Mark(0, 'D');   // deleted, its slot still holding a recording
    Mark(1, 0xE5);  // deleted; position 3 is listed in the table but its slot is empty
    Mark(6, 0);     // the table ends here: the recording at 7 is not reached
    Record("8,seconds=1,lock=2,time=2024-05-01T00:00:00");

    CSourceBoxCtx source(&owner);
    ASSERT_TRUE(source.Start());
    // DataOffset counts from the start of the recording volume, DataStart from the start of the
    // card.
    EXPECT_EQ(source.DataOffset(), Volume().dataStart - zrfs::kVolumeStart);
    EXPECT_EQ(source.DataStart(), Volume().dataStart);
    const std::vector<FileEntry*> list = source.MainList();
    // Slot 6 is from 16 May 23:59:59, slot 5 from 17 May 08:00 and slot 3 from 17 May 09:00, the
    // reverse of the manifest. Slots 1 and 8 carry the earliest times, so a wrongly listed one
    // would come to the front.
    const int order[] = {2, 1, 0};  // manifest indexes, earliest first
    ASSERT_EQ(list.size(), 3u);
    for (size_t i = 0; i < list.size(); ++i) {
        const zrcam::RecordOption& o = manifest[size_t(order[i])];
        const zrcam::RecordingPlan& plan = o.plan;
        const int position = int(o.slot) - 1;
        const bool noFrames = position == 5;
        const FileEntry& e = *list[i];
        SCOPED_TRACE("table position " + std::to_string(position));
        EXPECT_EQ(e.mark, 'P');
        EXPECT_EQ(std::vector<uint8_t>(e.zero, e.zero + 10), std::vector<uint8_t>(10, 0));
        EXPECT_EQ(e.resolution, ResolutionCode(uint32_t(plan.width), uint32_t(plan.height)));
        EXPECT_NE(e.resolution, 0);
        EXPECT_EQ(e.tablePosition, position);
        EXPECT_EQ(e.fps, plan.fps);
        EXPECT_EQ(std::memcmp(&e.time, &plan.time, sizeof e.time), 0);
        EXPECT_EQ(FirstCluster(e), zrfs::SlotCluster(o.slot));
        EXPECT_EQ(e.lock, o.lockFlags.value_or(0));
        EXPECT_EQ(e.noFrames, noFrames ? 1 : 0);
        EXPECT_EQ(e.group, plan.group);
        EXPECT_EQ(e.byte25, 0);
        // One second each: 30 frames for position 2, 15 for position 4, and none for position 5,
        // whose count was cleared above.
        EXPECT_EQ(e.totalFrames, noFrames ? 0u : uint32_t(plan.fps * plan.seconds));
    }
    // The lists hold pointers, so equality means that both refer to the same entries.
    EXPECT_EQ(source.JobList(), list) << "the job list starts as a copy of the main list";
    source.Close();
}

TEST_P(SourceScan, FindsTheBootSectorThroughAPartitionEntry)
{
    // The volume's boot sector, table, lock map and slots moved 64 sectors on,
    // with a partition table in the volume's first sector that points there.
    const int64_t shift = 64 * 512;
    // Both areas are read before anything is patched, because the partition table later overwrites
    // the original boot sector.
    const std::vector<uint8_t> boot = card->Bytes(zrfs::kVolumeStart, 512);
    const std::vector<uint8_t> system = card->Bytes(Volume().dataStart, 0x2400);
    card->Patch(zrfs::kVolumeStart + shift, boot.data(), boot.size());
    card->Patch(Volume().dataStart + shift, system.data(), system.size());
    std::vector<uint8_t> mbr(512, 0);
    const uint32_t start = 64;
    // Byte 454 is the start sector field of the first partition entry (446 + 8). The scan adds it
    // to the sector that holds the table: 64 sectors of 512 bytes put the volume 32768 bytes
    // further on.
    std::memcpy(&mbr[454], &start, 4);
    // Without the 55 AA signature the sector would be refused before its partition entry counted.
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    card->Patch(zrfs::kVolumeStart, mbr.data(), mbr.size());
    // Slot 4, written with the same shift, has to come back as table position 3.
    Record("4,seconds=1,group=2", shift);

    CSourceBoxCtx source(&owner);
    ASSERT_TRUE(source.Start());
    EXPECT_EQ(source.DataStart(), Volume().dataStart + shift);
    ASSERT_EQ(source.MainList().size(), 1u);
    EXPECT_EQ(source.MainList()[0]->tablePosition, 3);
    EXPECT_EQ(source.MainList()[0]->group, 2);
}

// ---- What the scan refuses ----------------------------------------------------

struct CardDamage {
    const char* name;
    int64_t offset;  // from the card's start; kTable: from the file table
    std::vector<uint8_t> bytes;
};
// Far above any real card offset, so one field can hold both kinds of address: kTable + 32 becomes
// dataStart + 32, while 510 is used as it is.
constexpr int64_t kTable = int64_t{1} << 62;

TEST_P(SourceScan, RefusesADamagedCardAndClosesTheSource)
{
    MakeSmallCard();
    // One more than the largest FAT size the scan accepts, 0xFFFFF sectors.
    const uint32_t hugeFat = 0x100000;
    const uint8_t* fat = reinterpret_cast<const uint8_t*>(&hugeFat);
    // Each case breaks one rule and leaves the rest of the card valid. Some sit just past the
    // limit: {0x00, 0x04} is 1024 in little-endian order, {1, 0} is cluster 1, and {0x55, 0}
    // spoils only the second signature byte. The last case deletes the card's one recording, which
    // shows that an empty list is a refusal too.
    const CardDamage cases[] = {
        {"sector 0 unsigned", 510, {0, 0}},
        {"label without ZRFS", 43, {'Z', 'R', 'F', 'X'}},
        {"recording volume unsigned", zrfs::kVolumeStart + 510, {0x55, 0}},
        {"recording volume of 1024-byte sectors", zrfs::kVolumeStart + 11, {0x00, 0x04}},
        {"FAT of more than 0xFFFFF sectors", zrfs::kVolumeStart + 36, {fat, fat + 4}},
        {"no data area", zrfs::kVolumeStart + 14, {0, 0, 0, 0, 0}},
        {"data area smaller than two clusters", zrfs::kVolumeStart + 13, {255, 1, 0, 0}},
        {"entry of another kind", kTable + 32, {'X'}},
        {"entry below cluster 2", kTable + 26, {1, 0}},
        {"no recording left", kTable, {'D'}},
    };
    for (const CardDamage& c : cases) {
        const int64_t at = c.offset >= kTable ? Volume().dataStart + (c.offset - kTable) : c.offset;
        // The bytes are saved and put back, so the cases do not add up. The healed scan then
        // proves that the refusal came from this damage and not from something left over.
        const std::vector<uint8_t> kept = card->Bytes(at, c.bytes.size());
        card->Patch(at, c.bytes.data(), c.bytes.size());
        CSourceBoxCtx source(&owner);
        ExpectRefused(source, c.name);
        card->Patch(at, kept.data(), kept.size());
        CSourceBoxCtx healed(&owner);
        EXPECT_TRUE(healed.Start()) << c.name << ": the repaired card scans";
        healed.Close();
        // The healed source may have posted a message; the next ExpectRefused needs an empty sink.
        owner.sink.Clear();
    }
}

TEST_P(SourceScan, RefusesWhenTheCardCannotBeRead)
{
    MakeSmallCard();
    const struct {
        const char* name;
        int64_t position;
    } cases[] = {
        {"sector 0", 0},
        {"the recording volume's first sector", zrfs::kVolumeStart},
        {"the file table", Volume().dataStart + 512},
        {"a recording's header", SlotOf(0)},
        {"the lock map", Volume().dataStart + zrfs::kLockMapOffset},
    };
    for (const auto& c : cases) {
        // One position fails at a time, so each read that the scan depends on is shown to stop it
        // by itself.
        plan->failAtPosition = c.position;
        CSourceBoxCtx source(&owner);
        ExpectRefused(source, c.name);
        owner.sink.Clear();
    }
    // Switches the read failure off, so that the vanished card is the sole cause of the last
    // refusal.
    plan->failAtPosition = -1;
    plan->vanished = true;
    CSourceBoxCtx gone(&owner);
    ExpectRefused(gone, "the card has gone");
}

TEST_P(SourceScan, OpensOnlyTheDriveItsControllerNames)
{
    MakeSmallCard();
    // The first case has a valid digit and fails on the card flag alone. ':' is the character
    // after '9' and would count as drive 10 if only '0' were subtracted; '\0' lies below '0'.
    const struct {
        const char* name;
        bool card;
        char digit;
    } cases[] = {
        {"not a card source", false, owner.digit},
        {"no such drive", true, '9'},
        {"not a digit", true, ':'},
        {"a zero character", true, '\0'},
    };
    for (const auto& c : cases) {
        owner.card = c.card;
        owner.digit = c.digit;
        CSourceBoxCtx source(&owner);
        ExpectRefused(source, c.name);
    }
}

TEST_P(SourceScan, TheDriveDigitPicksTheDriveOfThatNumber)
{
    MakeSmallCard();
    // Another drive ahead of the card in the table: the card gets the next number.
    const std::string other = card->ImagePath() + ".other";
    // One megabyte of zeros: a drive that exists and can be read but has no boot signature.
    std::vector<uint8_t> blank(1 << 20, 0);
    {
        FILE* f = std::fopen(other.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(blank.data(), 1, blank.size(), f);
        std::fclose(f);
    }
    ::setenv("ZRPLAY_DRIVES", (other + ":" + card->DevicePath()).c_str(), 1);
    // The drive table is read again, since the variable was changed after the fixture had set up
    // its card.
    platform::RefreshDrives();
    int cardNumber = -1, otherNumber = -1;
    const platform::DriveTable drives = platform::CurrentDrives();
    for (const platform::DriveEntry& d : drives.Drives()) {
        // A drive that does not match keeps the earlier value, so -1 survives when a path is not
        // in the table and the assertions below catch it.
        cardNumber = d.path == card->DevicePath() ? d.number : cardNumber;
        otherNumber = d.path == other ? d.number : otherNumber;
    }
    ASSERT_GT(cardNumber, otherNumber);
    ASSERT_GE(otherNumber, 0);
    // The owner names a drive with one digit, so a higher number could not be asked for.
    ASSERT_LE(cardNumber, 9);
    owner.digit = char('0' + cardNumber);
    CSourceBoxCtx onCard(&owner);
    EXPECT_TRUE(onCard.Start());
    onCard.Close();
    owner.digit = char('0' + otherNumber);
    CSourceBoxCtx onOther(&owner);
    ExpectRefused(onOther, "drive 0 is no camera card");
    std::remove(other.c_str());
}

TEST_P(SourceScan, TheKmlJobNeverReadsTheCard)
{
    MakeSmallCard();
    CSourceBoxCtx source(&owner);
    ASSERT_TRUE(source.SetGroupJob(nullptr, 0, AVI_EVENT_KML_BY_GROUP));
    // Counted after the fixture's own work, so that just the opens made by this job can change it.
    const int64_t opens = plan->opens;
    // Start succeeds without a scan. No side data opener was set, and the worker reports the
    // failure in a message.
    ASSERT_TRUE(source.Start());
    ASSERT_TRUE(owner.sink.WaitFor(WM_SOURCE_ERROR)) << "this build has no KML job: it fails";
    source.Stop(10000);
    EXPECT_EQ(plan->opens, opens);
    EXPECT_TRUE(plan->Reads().empty());
    EXPECT_FALSE(source.IsDeviceOpen());
}

// TEST_P bodies run only for an instantiated suite; this supplies the card back ends as its
// parameters.
ZR_CARD_BACKENDS(SourceScan);

}  // namespace
