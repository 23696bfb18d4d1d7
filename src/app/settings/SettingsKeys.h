#pragma once
// Every key of the settings file "Default_Folder.ini", with its section and the
// text a missing key reads as. The rest of the program names keys only from here.
#include <string_view>

namespace app {

struct SettingKey {
    std::string_view section;
    std::string_view key;
    std::string_view fallback;  // what the key reads as when the file or the key is missing
};

// Decimal interface language id, or "NULL" for the user's default language.
inline constexpr SettingKey kLanguageIdKey{"System", "LanguageID", "NULL"};
// "1": the map window opens at start. Missing: the layout's default, written back.
inline constexpr SettingKey kMapEnableKey{"GoogleMap", "Enable", ""};
// "0" world map page, "1" China map page; anything else leaves the page as it is.
inline constexpr SettingKey kMapSelectKey{"GoogleMap", "Select", ""};
// Integer; nonzero shows the GPS texts. Only read.
inline constexpr SettingKey kMapShowInfoKey{"GoogleMap", "ShowInfo", "0"};
// The map services' script addresses; empty: the public service's own. Only read.
inline constexpr SettingKey kMapScriptKey{"GoogleMap", "Script", ""};
inline constexpr SettingKey kChinaMapScriptKey{"GoogleMap", "ChinaScript", ""};
// The keys the map services want; there is none built in. Only read.
inline constexpr SettingKey kMapKeyKey{"GoogleMap", "Key", ""};
inline constexpr SettingKey kChinaMapKeyKey{"GoogleMap", "ChinaKey", ""};
// "1": the G-sensor window opens at start. Missing: the layout's default, written back.
inline constexpr SettingKey kGSensorEnableKey{"GSensor", "Enable", ""};
// The backup folder of exports and snapshots; chosen ones end in '/'.
inline constexpr SettingKey kFolderPathKey{"FolderPath", "Path", ""};

inline constexpr SettingKey kAllSettingKeys[] = {kLanguageIdKey,    kMapEnableKey,      kMapSelectKey, kMapShowInfoKey,
                                                 kMapScriptKey,     kChinaMapScriptKey, kMapKeyKey,    kChinaMapKeyKey,
                                                 kGSensorEnableKey, kFolderPathKey};

// The layout's defaults for the two window keys when the file lacks them.
inline constexpr int kMapEnabledByDefault = 0;
inline constexpr int kGSensorEnabledByDefault = 1;

inline constexpr std::string_view kSettingsFileName = "Default_Folder.ini";

}  // namespace app
