/*
 * Seeds the folder dialog with the stored path, normalises the answer and writes it back, then
 * reports in the outcome which of these steps it ended on.
 */
#include "app/settings/BackupFolder.h"

#include "strings/UiLanguage.h"

namespace app {

namespace {

constexpr uint32_t kSelectBackupFolderText = 335;

}  // namespace

std::string WithTrailingSeparator(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

FolderChoice ChooseBackupFolder(const SettingsFile& file, const SettingsPrompts& prompts)
{
    const std::optional<std::string> chosen =
        prompts.chooseFolder(LoadUiString(kSelectBackupFolderText), file.Read(kFolderPathKey));
    // An empty answer counts as a cancel; past this test it would become "/" and be stored as the
    // root.
    if (!chosen || chosen->empty())
        return {};
    FolderChoice choice{FolderChoice::Outcome::kStored, WithTrailingSeparator(*chosen)};
    if (!file.Write(kFolderPathKey, choice.folder)) {
        choice.outcome = FolderChoice::Outcome::kNotStored;
        ShowSettingFailed(prompts);
    }
    return choice;
}

}  // namespace app
