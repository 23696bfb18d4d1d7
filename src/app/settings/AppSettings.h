#pragma once
// The main window's lasting settings: read at set-up, single keys written while
// the program runs, and the closing writes. The main window owns one object and
// reads the values from it; every message box and folder question goes through
// the prompts, so that all of it runs without a window in tests.
#include <array>
#include <cstdint>
#include <string>

#include "app/settings/BackupFolder.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsKeys.h"
#include "app/settings/SettingsPrompts.h"

namespace app {

// Where one map page loads its service from, as the file says.
struct MapServiceSetting {
    std::string script;  // empty: the public service's own address
    std::string key;     // empty: none set
};

// The values the main window keeps from the file.
struct SettingsValues {
    int mapEnabled = 0;         // [GoogleMap] Enable as read at set-up
    int mapProvider = 0;        // 0 world map page, 1 China map page
    int gpsInfo = 0;            // [GoogleMap] ShowInfo
    int gsensorEnabled = 0;     // [GSensor] Enable as read at set-up
    std::string backupFolder;   // [FolderPath] Path
    bool folderChosen = false;  // the last folder question was answered with a folder
    // By provider (world map, China map): [GoogleMap] Script and Key, ChinaScript and ChinaKey.
    std::array<MapServiceSetting, 2> mapServices;
};

class AppSettings {
public:
    explicit AppSettings(SettingsFile file = SettingsFile(), SettingsPrompts prompts = QtSettingsPrompts());

    SettingsValues& Values() { return m_values; }
    const SettingsValues& Values() const { return m_values; }
    const SettingsFile& File() const { return m_file; }
    const SettingsPrompts& Prompts() const { return m_prompts; }

    // Reads [System] LanguageID and sets the interface language from it ("NULL"
    // or missing: the user's default; a language without texts becomes English).
    // Returns the language set.
    uint16_t ReadLanguageId();

    // Reads the map, GPS-info, map service, G-sensor and folder keys into Values(). A missing
    // or other-than-"1" window key is written back (the missing one with the
    // given default); a stored folder that is gone is emptied in memory and in
    // the file. False when a write-back failed: its message has been shown and
    // the program goes on with the values read.
    bool ReadSettings(int mapEnabledByDefault = kMapEnabledByDefault,
                      int gsensorEnabledByDefault = kGSensorEnabledByDefault);

    // Write [GoogleMap] Enable, respectively [GSensor] Enable, as "1" or "0".
    // False after showing message 310 when the write failed.
    bool SaveMapEnable(int enabled);
    bool SaveGSensorEnable(int enabled);

    // Makes sure the backup folder is set, exists and is stored, asking for one
    // when it is not. 1: Values().backupFolder is usable and stored; 0: not (the
    // reason has been shown).
    int Get_FolderPath();

    // The folder buttons. ChooseBackupFolder (the source dialog's) asks for a
    // folder and stores it, setting the folder-chosen flag on a choice.
    // BrowseBackupFolder (the toolbox's) also clears the flag on cancel and, once
    // a folder is stored, checks it with Get_FolderPath and answers that (0 when
    // cancelled or not stored).
    FolderChoice ChooseBackupFolder();
    int BrowseBackupFolder();

    // The writes at shut-down, each one even when an earlier one failed (each
    // failure shows message 310): map window open or not, the map page (only
    // for 0 or 1), G-sensor window open or not, the interface language.
    void WriteOnClose(bool mapWindowOpen, bool gsensorWindowOpen);

private:
    bool SaveFlag(const SettingKey& key, int enabled);
    bool ReadWindowKey(const SettingKey& key, int byDefault, int& enabled);
    FolderChoice AskForFolder();

    SettingsFile m_file;
    SettingsPrompts m_prompts;
    SettingsValues m_values;
};

}  // namespace app
