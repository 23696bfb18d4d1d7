#pragma once
// What the group list and the timeline grid show for the clip table's rows,
// in the current interface language.
#include <array>
#include <string>

#include "app/main/ClipTable.h"

namespace app {

// Row images of the group list (bitmap 165's cells).
enum class GroupImage { kNone = 0, kLocked = 1, kDamaged = 2 };

struct GroupRowTexts {
    std::array<std::string, 5> columns;  // ID, Resolution, StartTime, Length, Estimate Size
    GroupImage image = GroupImage::kNone;
};

// Which of the window's row colour pairs a timeline line takes.
enum class LineColours { kPlain, kLocked, kDamaged };

struct GridLineTexts {
    std::array<std::string, 2> columns;  // "G1-2", the start time
    int image = -1;                      // column 1's cell image, -1 for none
    LineColours colours = LineColours::kPlain;
};

// "HD", "VGA", ... for a resolution code; empty for a code the camera does not write.
std::string ResolutionName(uint8_t code);
// "%02d:%02d:%02d" of a group length; "00:00:00" for 0, empty when negative.
std::string GroupLengthText(int64_t seconds);
// "%d MB" of the summed sizes; "1 MB" for a group of no length, empty when negative.
std::string GroupSizeText(int64_t lengthSeconds, uint64_t sizeMiB);
// The camera's time as "%Y/%m/%d %H:%M:%S".
std::string FormatRecordedTime(const ZrTime& time);

GroupRowTexts GroupRow(const ClipTable& table, int group);
GridLineTexts GridLine(const ClipTable& table, int clip);

}  // namespace app
