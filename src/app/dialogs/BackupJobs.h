#pragma once
// The job records of the card jobs, built without widgets: from the backup
// dialog's ticked rows (one record per run of consecutive recordings) and from
// the ticked groups of the main window's group list (one record per group);
// the progress step of a job and the engine call that starts it.
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/BackupRows.h"
#include "app/main/ClipTable.h"
#include "storage/SaveJobRecord.h"

namespace app {

enum class RecordsStatus {
    kBuilt,           // `count` records, ready for a job
    kEmpty,           // nothing was ticked
    kNameDoesNotFit,  // an output name is too long for a record (or no text): nothing to start
    kNoMemory,        // the block could not be had
};

struct JobRecords {
    RecordsStatus status = RecordsStatus::kEmpty;
    JobRecordBlock block;  // rows × 624 bytes, zero-filled; the first `count` are used
    int count = 0;
    double totalSeconds = 0;  // timeline lengths of the chosen recordings
    std::string outputName;   // the last record's output base
};

// Records for the dialog's ticked rows (`ticked[i]` for rows[i]), in a block of
// one record per row, output names "F%Y-%m-%d-%H-%M-%S" of each run's first
// recording after `folder`. A repair gets one record per row; the other jobs
// one per run of recordings that follow each other in the clip table.
JobRecords BuildBackupRecords(const ClipTable& table, JobKind kind, const std::vector<BackupRow>& rows,
                              const std::vector<bool>& ticked, const std::string& folder);

// Records for the ticked groups (group-list rows, in list order), in a block
// of one record per group-list row, output names "G%Y-%m-%d-%H-%M-%S" of each
// group's first recording after `folder`. Groups out of range are passed over.
JobRecords BuildGroupRecords(const ClipTable& table, const std::vector<int>& groups, const std::string& folder);

// The clicked recording's list index once the ticked rows' recordings are gone.
int ClickedAfterRemoval(int clicked, const std::vector<BackupRow>& rows, const std::vector<bool>& ticked);

// Whether any of the groups holds a locked recording: such a delete needs the
// protection question first.
bool GroupsHoldLocked(const ClipTable& table, const std::vector<int>& groups);

// The export's channel choice: 3 both, 1 first, 2 second, from the channel
// radios; repair, delete and unlock always take 3.
int32_t ExportChannel(JobKind kind, bool first, bool both);

// What one job-progress message adds to the progress, a fraction of the whole:
// the export reports once a second of recording, delete once a recording,
// repair and KML once as they begin and once a record. 0 when there is nothing
// to divide by.
double ProgressStep(JobKind kind, const SaveJobRecord* records, int count, double totalSeconds);

// Starts `kind` on the first `count` records through the engine's flat
// functions; whether its worker started (when not, no job message follows).
// The engine copies the records into the job, so they may go once this returns.
bool StartCardJob(JobKind kind, SaveJobRecord* records, int count, int32_t value);

}  // namespace app
