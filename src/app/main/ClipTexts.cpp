/*
 * Builds the strings, image numbers and colour choices for a group row or a grid line from an
 * already filled clip table, which it only reads. Both builders derive the lock and damage marks
 * from clip fields and print the table's recorded time rather than the computed start. A group or
 * clip index out of range throws from the table's checked access.
 */
#include "app/main/ClipTexts.h"

#include <cstdio>

#include "strings/UiLanguage.h"

namespace app {

namespace {

constexpr uint32_t kTextLocked = 174;   // " -Locked"
constexpr uint32_t kTextDamaged = 175;  // " -Damaged"

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    // snprintf cuts longer text to 63 characters plus the terminating null.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Timeline cell images of a locked recording by its lock bits.
int LockedImage(uint8_t flags)
{
    const bool manual = flags & kLockManual, event = flags & kLockEvent;
    if (manual && event)
        return 5;
    if (manual)
        return 3;
    if (event)
        return 4;
    // Reached only with neither bit set, which GridLine rules out by testing IsLocked first.
    return 1;
}

}  // namespace

std::string ResolutionName(uint8_t code)
{
    static const char* const kNames[] = {"HD", "VGA", "NTSC", "PAL", "2CH", "WVGA"};
    return code >= 1 && code <= 6 ? kNames[code - 1] : "";
}

std::string GroupLengthText(int64_t seconds)
{
    if (seconds < 0)
        return {};
    // Hours are not wrapped at 24: 3725 gives 01:02:05 and 90000 gives 25:00:00.
    const int64_t h = seconds / 3600, m = (seconds - 3600 * h) / 60, s = (seconds - 3600 * h - 60 * m) % 60;
    return Format("%02lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                  static_cast<long long>(s));
}

std::string GroupSizeText(int64_t lengthSeconds, uint64_t sizeMiB)
{
    if (lengthSeconds < 0)
        return {};
    if (lengthSeconds == 0)
        return "1 MB";
    return Format("%llu MB", static_cast<unsigned long long>(sizeMiB));
}

std::string FormatRecordedTime(const ZrTime& t)
{
    return Format("%04d/%02d/%02d %02d:%02d:%02d", 2000 + t.year, t.month, t.day, t.hour, t.minute, t.second);
}

GroupRowTexts GroupRow(const ClipTable& table, int group)
{
    const ClipGroup& g = table.Groups().at(group);
    // The first clip speaks for the group: BeginsGroup starts a new one whenever the lock state
    // changes or a clip has noFrames set, so neither mark can first appear further down.
    const CLIP_ITEM& first = table.Clip(g.firstClip);
    GroupRowTexts row;
    row.columns[0] = Format("%03d", group + 1);
    if (IsLocked(first)) {
        row.columns[0] += LoadUiString(kTextLocked);
        row.image = GroupImage::kLocked;
    } else if (first.noFrames) {
        row.columns[0] += LoadUiString(kTextDamaged);
        row.image = GroupImage::kDamaged;
    }
    row.columns[1] = ResolutionName(first.resolution);
    row.columns[2] = FormatRecordedTime(table.RecordedTime(g.firstClip));
    row.columns[3] = GroupLengthText(g.length);
    row.columns[4] = GroupSizeText(g.length, g.sizeMiB);
    return row;
}

GridLineTexts GridLine(const ClipTable& table, int clip)
{
    const CLIP_ITEM& c = table.Clip(clip);
    const ZrTime& t = table.RecordedTime(clip);
    const bool locked = IsLocked(c), damaged = c.noFrames == 1;
    GridLineTexts line;
    line.columns[0] = Format("G%d-%d", c.group + 1, table.PlaceInGroup(clip));
    const char* indent = locked || damaged ? " " : "        ";
    line.columns[1] =
        Format("%s%04d/%02d/%02d  %02d:%02d:%02d ", indent, 2000 + t.year, t.month, t.day, t.hour, t.minute, t.second);
    if (locked) {
        line.image = LockedImage(c.lockFlags);
        line.colours = LineColours::kLocked;
    }
    // Handled after the lock so that a clip with both marks takes the damaged colours yet keeps
    // its lock image.
    if (damaged) {
        line.colours = LineColours::kDamaged;
        if (!locked)
            line.image = 2;
    }
    return line;
}

}  // namespace app
