/*
 * Moves the main window's settings between the settings file and memory. Set-up fills the values
 * through ReadLanguageId and ReadSettings, the Save calls write single keys, and WriteOnClose
 * stores the closing state. The backup folder takes a longer path: BrowseBackupFolder asks for one
 * and, once it is stored, lets Get_FolderPath check it, which may ask once more.
 */
#include "app/settings/AppSettings.h"

#include <filesystem>
#include <system_error>

#include "platform/Trace.h"
#include "strings/UiLanguage.h"
#include "strings/UserLanguage.h"

namespace app {

namespace {

constexpr uint32_t kSelectBackupFolderFirstText = 326;
constexpr uint32_t kNoBackupFolderText = 327;
constexpr uint32_t kCardLockedText = 328;

bool Exists(const std::string& path)
{
    // With an error_code a path that cannot be examined counts as absent instead of throwing.
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

// Stricter than Exists: a path to a plain file passes there but not here.
bool IsFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

AppSettings::AppSettings(SettingsFile file, SettingsPrompts prompts)
    : m_file(std::move(file)), m_prompts(std::move(prompts))
{
}

uint16_t AppSettings::ReadLanguageId()
{
    const uint16_t language = UiLanguageFromSetting(m_file.Read(kLanguageIdKey), UserDefaultLangId());
    SetUiLanguage(language);
    return language;
}

bool AppSettings::ReadSettings(int mapEnabledByDefault, int gsensorEnabledByDefault)
{
    m_values.gpsInfo = m_file.ReadInt(kMapShowInfoKey);
    m_values.mapServices = {MapServiceSetting{m_file.Read(kMapScriptKey), m_file.Read(kMapKeyKey)},
                            MapServiceSetting{m_file.Read(kChinaMapScriptKey), m_file.Read(kChinaMapKeyKey)}};
    bool written = ReadWindowKey(kMapEnableKey, mapEnabledByDefault, m_values.mapEnabled);
    const std::string select = m_file.Read(kMapSelectKey);
    // Other text leaves the provider unchanged, which is 0 in a new object.
    if (select == "0" || select == "1")
        m_values.mapProvider = select == "1" ? 1 : 0;
    // The call stands left of && so that this key is read even when the map key's write failed.
    written = ReadWindowKey(kGSensorEnableKey, gsensorEnabledByDefault, m_values.gsensorEnabled) && written;
    m_values.backupFolder = m_file.Read(kFolderPathKey);
    if (!Exists(m_values.backupFolder)) {
        m_values.backupFolder.clear();
        m_file.Write(kFolderPathKey, "");  // a failure here only leaves the old text, which is re-checked at use
    }
    return written;
}

bool AppSettings::ReadWindowKey(const SettingKey& key, int byDefault, int& enabled)
{
    const std::string text = m_file.Read(key);
    if (text == "1") {
        enabled = 1;
        return true;
    }
    // The default applies only to an empty text, so a stored "yes" becomes 0 even with a default
    // of 1. The value is set before the write and holds even if that fails.
    enabled = text.empty() && byDefault == 1 ? 1 : 0;
    return SaveFlag(key, enabled);
}

bool AppSettings::SaveMapEnable(int enabled) { return SaveFlag(kMapEnableKey, enabled); }

bool AppSettings::SaveGSensorEnable(int enabled) { return SaveFlag(kGSensorEnableKey, enabled); }

bool AppSettings::SaveFlag(const SettingKey& key, int enabled)
{
    if (m_file.Write(key, enabled != 0 ? "1" : "0"))
        return true;
    ShowSettingFailed(m_prompts);
    return false;
}

int AppSettings::Get_FolderPath()
{
    // These boxes carry the program's name as their caption.
    const auto box = [this](uint32_t text, platform::NoticeIcon icon) {
        m_prompts.notice(LoadUiString(text), "", icon);
    };
    // Read from the file, because a folder question stores its answer there and not in the values.
    m_values.backupFolder = m_file.Read(kFolderPathKey);
    if (!IsFolder(m_values.backupFolder)) {
        box(kSelectBackupFolderFirstText, platform::NoticeIcon::kInformation);
        AskForFolder();
        m_values.backupFolder = m_file.Read(kFolderPathKey);
        // Cancelled over a stored path that is no folder: there is still none to use.
        if (!IsFolder(m_values.backupFolder))
            m_values.backupFolder.clear();
    }
    if (m_values.backupFolder.empty()) {
        box(kNoBackupFolderText, platform::NoticeIcon::kWarning);
        return 0;
    }
    // Checked before the write, so that a missing settings file gets its own message rather than
    // the general one.
    if (!m_file.Exists()) {
        box(kCardLockedText, platform::NoticeIcon::kWarning);
        platform::Trace("Get_FolderPath() failure GetFileAttributes(APPath) == -1\n");
        return 0;
    }
    // The path came from this same file, so writing it back serves to show that the file can be
    // written.
    if (!m_file.Write(kFolderPathKey, m_values.backupFolder)) {
        box(kSettingFailedText, platform::NoticeIcon::kWarning);
        return 0;
    }
    return 1;
}

FolderChoice AppSettings::ChooseBackupFolder()
{
    // The prefix selects the free function; without it the name would mean this member, which
    // takes no arguments.
    FolderChoice choice = app::ChooseBackupFolder(m_file, m_prompts);
    // A folder that was chosen but could not be stored also sets the flag. Cancelling leaves it as
    // it was, and AskForFolder clears it then.
    if (choice.outcome != FolderChoice::Outcome::kCancelled)
        m_values.folderChosen = true;
    return choice;
}

FolderChoice AppSettings::AskForFolder()
{
    FolderChoice choice = ChooseBackupFolder();
    if (choice.outcome == FolderChoice::Outcome::kCancelled)
        m_values.folderChosen = false;
    return choice;
}

int AppSettings::BrowseBackupFolder()
{
    // Get_FolderPath asks through AskForFolder itself, so the check here never nests.
    return AskForFolder().outcome == FolderChoice::Outcome::kStored ? Get_FolderPath() : 0;
}

void AppSettings::WriteOnClose(bool mapWindowOpen, bool gsensorWindowOpen)
{
    // The window's present state is written, not mapEnabled, which holds the value from set-up.
    SaveMapEnable(mapWindowOpen ? 1 : 0);
    if (m_values.mapProvider == 0 || m_values.mapProvider == 1) {
        if (!m_file.Write(kMapSelectKey, m_values.mapProvider == 1 ? "1" : "0"))
            ShowSettingFailed(m_prompts);
    }
    SaveGSensorEnable(gsensorWindowOpen ? 1 : 0);
    // The language is asked for now, so a change made while the program ran is kept.
    if (!m_file.Write(kLanguageIdKey, std::to_string(GetUiLanguage())))
        ShowSettingFailed(m_prompts);
}

}  // namespace app
