/*
 * Chooses the recordings a card job can be applied to and puts each into display texts and a
 * number for the size label. BackupRows scans the clip table once, lets Offered pick and MakeRow
 * format, and so returns rows in ascending clip order, which the record builder relies on to find
 * runs. Each row carries its clip-table index, because its position in the list says nothing about
 * that index. The label and end-time functions hold no state and work from what they are given.
 */
#include "app/dialogs/BackupRows.h"

#include <chrono>
#include <cstdio>

#include "app/main/ClipTexts.h"

namespace app {

namespace {

constexpr const char* kUnknownTime = "??: ??: ??";
constexpr const char* kUnknownSize = "?   MB";

// Output is cut at 63 characters plus the terminator; the formats used here stay well below that.
// The arguments go through C varargs, so each must match its conversion exactly.
template <typename... Args>
std::string Format(const char* format, Args... args)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// A repair looks at damaged recordings of every group and ignores the selection. The other jobs
// stay within the selected group, and an unlock further narrows that to locked recordings.
bool Offered(const CLIP_ITEM& clip, JobKind kind, int selectedGroup)
{
    if (kind == JobKind::kRepair)
        return clip.noFrames == 1;
    if (clip.group != selectedGroup)
        return false;
    return kind != JobKind::kUnlock || IsLocked(clip);
}

// `place` is the row's 1-based position in the list. The first row of group index 2 reads "G3-1",
// while a repair row shows just "3", and its image stays the plain one.
BackupRow MakeRow(const ClipTable& table, JobKind kind, int clip, int place)
{
    const CLIP_ITEM& c = table.Clip(clip);
    BackupRow row;
    row.clip = clip;
    row.columns[1] = FormatRecordedTime(table.RecordedTime(clip));
    if (kind == JobKind::kRepair) {
        row.columns[0] = Format("%d", c.group + 1);
        row.columns[2] = kUnknownTime;
        const double duration = c.duration;         // a copy: the row is packed
        row.value = duration > 0 ? duration : 0.0;  // no frames: no end to measure from
        return row;
    }
    row.columns[0] = Format("G%d-%d", c.group + 1, place);
    row.columns[2] = EndTimeText(table, clip);
    row.image = IsLocked(c) ? kRowImageLocked : kRowImagePlain;
    row.value = c.sizeMiB;
    return row;
}

}  // namespace

std::vector<BackupRow> BackupRows(const ClipTable& table, JobKind kind, int selectedGroup)
{
    std::vector<BackupRow> rows;
    // Only a repair can do without a selected group; for the others an index outside the group
    // list gives no rows.
    if (kind != JobKind::kRepair && (selectedGroup < 0 || selectedGroup >= static_cast<int>(table.Groups().size())))
        return rows;
    // The place is taken from the rows collected so far, not from the position in the group: if
    // the second and fifth recordings of the first group are the locked ones, an unlock lists them
    // as G1-1 and G1-2.
    for (int i = 0; i < table.Count(); ++i)
        if (Offered(table.Clip(i), kind, selectedGroup))
            rows.push_back(MakeRow(table, kind, i, static_cast<int>(rows.size()) + 1));
    return rows;
}

bool AnyLocked(const ClipTable& table, const std::vector<BackupRow>& rows)
{
    for (const BackupRow& row : rows)
        if (IsLocked(table.Clip(row.clip)))
            return true;
    return false;
}

std::string SizeLabelText(JobKind kind, const std::vector<BackupRow>& rows, const std::vector<bool>& ticked)
{
    double total = 0;
    bool any = false;
    for (size_t i = 0; i < rows.size() && i < ticked.size(); ++i) {
        if (!ticked[i])
            continue;
        any = true;
        if (kind == JobKind::kRepair)
            return kUnknownSize;  // a damaged recording's size is not known
        total += rows[i].value;
    }
    // The sum is cut to whole MiB, so 1536.7 shows as 1536.
    if (total > 0)
        return Format("%d  MB", static_cast<int>(total));
    // Ticked recordings of no size still take room on the disk.
    return any ? "1  MB" : kUnknownSize;
}

std::string InitialSizeLabelText(JobKind kind)
{
    switch (kind) {
    case JobKind::kRepair: return kUnknownSize;
    case JobKind::kKml: return {};
    default: return "0   MB";
    }
}

std::string EndTimeText(const ClipTable& table, int clip)
{
    using namespace std::chrono;
    const CLIP_ITEM& c = table.Clip(clip);
    if (c.end == 0)
        return kUnknownTime;
    // Calendar arithmetic on the camera's own clock: no time zone comes into it.
    const ZrTime& t = table.RecordedTime(clip);
    const sys_days day = year_month_day(year(2000 + t.year), month(t.month), std::chrono::day(t.day));
    // Working in seconds since the epoch carries over midnight, month and year: a start at
    // 2024/12/31 23:59:30 with a length of 45 seconds ends at 2025/01/01 00:00:15.
    const sys_seconds end = day + hours(t.hour) + minutes(t.minute) + seconds(t.second) + seconds(c.end - c.start);
    const year_month_day endDay(floor<days>(end));
    // Subtracting the start of the end's own day leaves a time of day below 24 hours.
    const hh_mm_ss<seconds> clock(end - floor<days>(end));
    // The casts give each argument the type its conversion expects, since the chrono count type
    // varies by platform.
    return Format("%04d/%02u/%02u %02lld:%02lld:%02lld", static_cast<int>(endDay.year()),
                  static_cast<unsigned>(endDay.month()), static_cast<unsigned>(endDay.day()),
                  static_cast<long long>(clock.hours().count()), static_cast<long long>(clock.minutes().count()),
                  static_cast<long long>(clock.seconds().count()));
}

}  // namespace app
