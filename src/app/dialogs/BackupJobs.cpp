/*
 * Turns the user's ticks into the record block a card job runs on, and works out the figures that
 * go with it. Both builders go the same way: refuse an empty choice, allocate a zero-filled block
 * large enough for the choice, fill records from the front while adding up timeline seconds, and
 * report kEmpty if nothing was usable. A failure returns a fresh result, so a half-filled block
 * does not reach the caller. The finished records then serve ProgressStep for the size of a
 * progress message and StartCardJob for the engine call; nothing is kept between calls.
 */
#include "app/dialogs/BackupJobs.h"

#include "playback/ZR.h"

namespace app {

namespace {

// The first letter of an output name tells a run chosen in the backup dialog
// from a whole ticked group.
constexpr char kRunPrefix = 'F';
constexpr char kGroupPrefix = 'G';

// The recorded year counts from 2000, so 24 becomes 2024. The stamp's first character is
// overwritten, not preceded, by the prefix. `folder` is put in front as it stands, so it must
// already end in its separator: "D:/out/" and 5 March 2024, 07:08:09 give
// "D:/out/F2024-03-05-07-08-09".
std::string OutputName(const ClipTable& table, int clip, const std::string& folder, char prefix)
{
    const ZrTime& t = table.RecordedTime(clip);
    std::string stamp = OutputTimeStamp(2000 + t.year, t.month, t.day, t.hour, t.minute, t.second);
    stamp[0] = prefix;
    return folder + stamp;
}

// A recording without frames has no place on the timeline and adds no time.
double TimelineSeconds(const CLIP_ITEM& clip)
{
    return clip.timelineEnd > 0 ? static_cast<double>(clip.timelineEnd - clip.timelineStart) : 0.0;
}

// Fills `record` for the run of `count` recordings from `clip`; false, the
// name not stored, when it does not fit the record.
bool WriteRun(SaveJobRecord& record, const ClipTable& table, int clip, int count, const std::string& name)
{
    // The entry byte comes from the run's first recording and stands for the whole run.
    record.entry = table.Clip(clip).entryByte;
    record.first = clip;
    record.count = count;
    return SetOutputBase(record, name);
}

JobRecords Failed(RecordsStatus status)
{
    JobRecords out;
    out.status = status;
    return out;
}

// `rows` is the most records the caller may write. A block without memory shows as null Records(),
// which becomes kNoMemory here so that callers need to test just the status.
JobRecords NewBlock(size_t rows)
{
    JobRecords out;
    out.block = JobRecordBlock(rows);
    out.status = out.block.Records() ? RecordsStatus::kBuilt : RecordsStatus::kNoMemory;
    return out;
}

bool AnyTicked(const std::vector<bool>& ticked)
{
    for (bool t : ticked)
        if (t)
            return true;
    return false;
}

}  // namespace

JobRecords BuildBackupRecords(const ClipTable& table, JobKind kind, const std::vector<BackupRow>& rows,
                              const std::vector<bool>& ticked, const std::string& folder)
{
    if (!AnyTicked(ticked) || rows.empty())
        return Failed(RecordsStatus::kEmpty);
    // One record per row is enough, since a row either opens one record or lengthens the one
    // before.
    JobRecords out = NewBlock(rows.size());
    if (out.status != RecordsStatus::kBuilt)
        return out;
    SaveJobRecord* records = out.block.Records();
    // Stops at the shorter of the two lists; a row without a tick entry counts as not ticked.
    for (size_t i = 0; i < rows.size() && i < ticked.size(); ++i) {
        if (!ticked[i] || !table.Has(rows[i].clip))
            continue;
        const int clip = rows[i].clip;
        // Added before the merge below, so recordings that join an earlier run count towards the
        // total too.
        out.totalSeconds += TimelineSeconds(table.Clip(clip));
        // A repair walks its records one by one; the other jobs take runs.
        SaveJobRecord* previous = out.count > 0 ? &records[out.count - 1] : nullptr;
        // A recording joins the last record when it directly follows that run. Ticked clips 4, 5,
        // 6 and 9 give two records: first 4 with count 3, then first 9 with count 1. This relies
        // on the rows being in ascending clip order, as BackupRows makes them.
        if (kind != JobKind::kRepair && previous && previous->first + previous->count == clip) {
            ++previous->count;
            continue;
        }
        SaveJobRecord& record = records[out.count];
        const std::string name = OutputName(table, clip, folder, kRunPrefix);
        if (!WriteRun(record, table, clip, 1, name))
            return Failed(RecordsStatus::kNameDoesNotFit);
        // Other jobs leave this field at the block's zero.
        if (kind == JobKind::kRepair)
            record.clip = clip;
        out.outputName = name;
        ++out.count;
    }
    // Reached when the ticks were beyond the rows or named clips the table does not have.
    if (out.count == 0)
        return Failed(RecordsStatus::kEmpty);
    return out;
}

JobRecords BuildGroupRecords(const ClipTable& table, const std::vector<int>& groups, const std::string& folder)
{
    const std::vector<ClipGroup>& all = table.Groups();
    if (all.empty() || groups.empty())
        return Failed(RecordsStatus::kEmpty);
    // The block has room for each listed group once, so `groups` must not name a group twice.
    JobRecords out = NewBlock(all.size());
    if (out.status != RecordsStatus::kBuilt)
        return out;
    for (int g : groups) {
        if (g < 0 || g >= static_cast<int>(all.size()))
            continue;
        const ClipGroup& group = all[g];
        for (int k = group.firstClip; k < group.firstClip + group.clipCount; ++k)
            out.totalSeconds += TimelineSeconds(table.Clip(k));
        // The whole group goes out under the time of its first recording.
        const std::string name = OutputName(table, group.firstClip, folder, kGroupPrefix);
        if (!WriteRun(out.block.Records()[out.count], table, group.firstClip, group.clipCount, name))
            return Failed(RecordsStatus::kNameDoesNotFit);
        out.outputName = name;
        ++out.count;
    }
    if (out.count == 0)
        return Failed(RecordsStatus::kEmpty);
    return out;
}

// Each removed recording at or before the clicked one moves it down by one. With 7 clicked and 2,
// 5, 7 and 9 ticked, three count and the result is 4, the new index of old recording 6. A removed
// clicked recording thus gives way to the one left before it, and -1 means that none is left
// there.
int ClickedAfterRemoval(int clicked, const std::vector<BackupRow>& rows, const std::vector<bool>& ticked)
{
    int lowered = 0;
    for (size_t i = 0; i < rows.size() && i < ticked.size(); ++i)
        if (ticked[i] && rows[i].clip <= clicked)
            ++lowered;
    return clicked - lowered;
}

bool GroupsHoldLocked(const ClipTable& table, const std::vector<int>& groups)
{
    const std::vector<ClipGroup>& all = table.Groups();
    for (int g : groups) {
        if (g < 0 || g >= static_cast<int>(all.size()))
            continue;
        for (int k = all[g].firstClip; k < all[g].firstClip + all[g].clipCount; ++k)
            if (IsLocked(table.Clip(k)))
                return true;
    }
    return false;
}

// `both` outranks `first`. KML is not among the fixed kinds, so like the export it follows the
// radios.
int32_t ExportChannel(JobKind kind, bool first, bool both)
{
    if (kind == JobKind::kRepair || kind == JobKind::kDelete || kind == JobKind::kUnlock || both)
        return 3;
    return first ? 1 : 2;
}

// A repair of 4 records expects 5 messages and gives 0.2 for each. A delete with runs of 3 and 2
// recordings also gives 0.2, because it counts recordings and not records. An export of 120
// timeline seconds gives 1/120.
double ProgressStep(JobKind kind, const SaveJobRecord* records, int count, double totalSeconds)
{
    const auto inverse = [](double whole) { return whole > 0 ? 1.0 / whole : 0.0; };
    switch (kind) {
    case JobKind::kRepair:
    case JobKind::kKml: return count > 0 ? inverse(count + 1.0) : 0.0;
    case JobKind::kDelete:
    case JobKind::kUnlock: {
        double recordings = 0;
        // Null records leave the sum at 0, which `inverse` turns into a step of 0.
        for (int i = 0; records && i < count; ++i)
            recordings += records[i].count;
        return inverse(recordings);
    }
    case JobKind::kExport: return inverse(totalSeconds);
    }
    return 0.0;
}

bool StartCardJob(JobKind kind, SaveJobRecord* records, int count, int32_t value)
{
    switch (kind) {
    case JobKind::kExport: return ZR_RecordByGroup(records, count, value);
    case JobKind::kKml: return ZR_KMLByGroup(records, count, value);
    case JobKind::kDelete: return ZR_DeleteByGroup(records, count, value);
    case JobKind::kUnlock: return ZR_UnlockByGroup(records, count, value);
    case JobKind::kRepair: return ZR_RepairByGroup(records, count, value);
    }
    // Reached just for a value outside the enumerators, as each of them returns above.
    return false;
}

}  // namespace app
