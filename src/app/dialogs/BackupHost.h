#pragma once
// What the backup dialog needs of the main window, which implements it: the
// clip table and the selected group, the job its mode bytes choose, the backup
// folder, the clicked recording, and the start of the job the dialog built.
#include <cstdint>
#include <string>

#include "app/dialogs/BackupJobs.h"
#include "app/main/ClipTable.h"

namespace app {

// The job the dialog hands over: its records and everything the start needs.
struct BackupJob {
    JobKind kind = JobKind::kExport;
    JobRecords records;         // status kBuilt, at least one record
    bool lockedSeen = false;    // an unlock over locked recordings
    int32_t exportChannel = 3;  // the value an export hands to the engine
    int clickedRecording = 0;   // the clicked recording's index once a delete is done
};

class BackupHost {
public:
    virtual ~BackupHost() = default;

    virtual const ClipTable& Clips() const = 0;
    // The group list's selected row, -1 for none.
    virtual int SelectedGroup() const = 0;
    // The job the mode bytes choose: repair, delete, unlock, KML, else export.
    virtual JobKind BackupMode() const = 0;
    // The backup folder with its trailing separator.
    virtual std::string BackupFolder() const = 0;
    // The recording the delete command was given on, as a list index.
    virtual int ClickedRecording() const = 0;

    // Takes the records over and starts the job. True when its worker started;
    // false when it was refused, with the window back as after a failed job.
    // The engine keeps its own copy of the records while the worker runs.
    virtual bool StartBackupJob(BackupJob job) = 0;
    // The dialog ended without a job: the delete, unlock and KML modes go back
    // to 0, so that the next SAVE exports.
    virtual void ClearBackupModes() = 0;
};

}  // namespace app
