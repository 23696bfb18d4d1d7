#pragma once
// The settings file and its keys, read and written one key at a time.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/settings/SettingsKeys.h"

namespace app {

// What decides where the settings file lives.
struct SettingsPlaces {
    std::string configDirOverride;  // ZRPLAY_CONFIG_DIR; wins when not empty
    std::string programFolder;      // the folder of the running program
    bool programFolderWritable = false;
    std::string xdgConfigHome;  // XDG_CONFIG_HOME; used only when absolute
    std::string home;           // HOME; used only when absolute
};

// The file's path: in the override folder; else beside the program when that
// folder is writable; else in $XDG_CONFIG_HOME/zrplay/ (~/.config/zrplay/).
// Empty when none of these gives a folder.
std::string SettingsPathFor(const SettingsPlaces& places);

// SettingsPlaces of this process (its environment and /proc/self/exe).
SettingsPlaces CurrentSettingsPlaces();

class SettingsFile {
public:
    // The program's own settings file (SettingsPathFor(CurrentSettingsPlaces())).
    SettingsFile();
    explicit SettingsFile(std::string path);

    const std::string& Path() const { return m_path; }
    // True when the file exists.
    bool Exists() const;
    // The key's value, or its fallback when the file or the key is missing.
    std::string Read(const SettingKey& key) const;
    // The value's leading digits as an integer; the fallback's when missing or empty.
    int32_t ReadInt(const SettingKey& key) const;
    // Sets the key, making the file's folder when it is missing. False when the
    // value could not be stored; the file is then as it was.
    bool Write(const SettingKey& key, std::string_view value) const;

private:
    std::string m_path;
};

}  // namespace app
