#pragma once
// The backup dialog's check list as plain data: which recordings it offers for
// the job in hand, the texts of their rows, and the size label over the ticks.
#include <array>
#include <string>
#include <vector>

#include "app/main/ClipTable.h"

namespace app {

// The card job that the backup dialog's action starts, as the main window's
// mode bytes choose it (repair before delete before unlock before KML).
enum class JobKind { kExport, kKml, kDelete, kUnlock, kRepair };

// Row images (bitmap 165's cells).
inline constexpr int kRowImagePlain = 0;
inline constexpr int kRowImageLocked = 1;

struct BackupRow {
    int clip = 0;                        // the clip-table index the row stands for
    std::array<std::string, 3> columns;  // ID, StartTime, EndTime
    int image = kRowImagePlain;
    double value = 0;  // size in MiB; seconds in repair mode
};

// The rows in clip-table order: every damaged recording for a repair; the
// locked recordings of `selectedGroup` for an unlock; every recording of it
// otherwise. None when no group is selected outside repair mode.
std::vector<BackupRow> BackupRows(const ClipTable& table, JobKind kind, int selectedGroup);

// Whether any of `rows` offers a locked recording (an unlock's "locked seen").
bool AnyLocked(const ClipTable& table, const std::vector<BackupRow>& rows);

// The size label's text for the ticks (`ticked[i]` for row i).
std::string SizeLabelText(JobKind kind, const std::vector<BackupRow>& rows, const std::vector<bool>& ticked);
// What the label shows before anything is ticked; empty where it is hidden (KML).
std::string InitialSizeLabelText(JobKind kind);

// A recording's end as the camera's clock shows it, "%Y/%m/%d %H:%M:%S";
// "??: ??: ??" for a recording without frames.
std::string EndTimeText(const ClipTable& table, int clip);

}  // namespace app
