#pragma once
// The backup folder chooser behind the toolbox's and the source dialog's
// folder buttons.
#include <string>

#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsPrompts.h"

namespace app {

struct FolderChoice {
    enum class Outcome {
        kCancelled,  // nothing was chosen; nothing written
        kStored,     // chosen and written to [FolderPath] Path
        kNotStored,  // chosen, but the write failed (message 310 shown)
    };
    Outcome outcome = Outcome::kCancelled;
    std::string folder;  // the chosen folder with its trailing '/' (empty when cancelled)
};

// `path` with a '/' appended unless it already ends in one (a root stays "/").
std::string WithTrailingSeparator(std::string path);

// Asks for the backup folder (title string 335, starting at the stored one),
// gives it a trailing '/' and writes it to [FolderPath] Path; a failed write
// shows message 310.
FolderChoice ChooseBackupFolder(const SettingsFile& file, const SettingsPrompts& prompts);

}  // namespace app
