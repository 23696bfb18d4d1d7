/*
 * Fixes the path of the settings file when a SettingsFile is built, then hands each read and write
 * to the platform's INI functions with that path. The default constructor collects the candidates
 * through CurrentSettingsPlaces and lets SettingsPathFor take the first usable one. Only the path
 * is kept, so a later change of the environment does not move the file of an existing object.
 */
#include "app/settings/SettingsFile.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/IniProfile.h"

namespace app {

namespace {

std::string Env(const char* name)
{
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    // Unset and empty look the same to SettingsPathFor.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool Absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string InFolder(const std::string& folder) { return folder + "/" + std::string(kSettingsFileName); }

}  // namespace

std::string SettingsPathFor(const SettingsPlaces& places)
{
    if (!places.configDirOverride.empty())
        return InFolder(places.configDirOverride);
    if (!places.programFolder.empty() && places.programFolderWritable)
        return InFolder(places.programFolder);
    // A relative value is passed over, not resolved: with "cfg" here and HOME "/home/u" the folder
    // becomes /home/u/.config/zrplay.
    if (Absolute(places.xdgConfigHome))
        return InFolder(places.xdgConfigHome + "/zrplay");
    if (Absolute(places.home))
        return InFolder(places.home + "/.config/zrplay");
    return {};
}

SettingsPlaces CurrentSettingsPlaces()
{
    SettingsPlaces places;
    places.configDirOverride = Env("ZRPLAY_CONFIG_DIR");
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        places.programFolder = program.parent_path().string();
        places.programFolderWritable = ::access(places.programFolder.c_str(), W_OK) == 0;
    }
    places.xdgConfigHome = Env("XDG_CONFIG_HOME");
    places.home = Env("HOME");
    return places;
}

SettingsFile::SettingsFile() : m_path(SettingsPathFor(CurrentSettingsPlaces())) {}

SettingsFile::SettingsFile(std::string path) : m_path(std::move(path)) {}

bool SettingsFile::Exists() const
{
    std::error_code error;
    return !m_path.empty() && std::filesystem::exists(m_path, error);
}

std::string SettingsFile::Read(const SettingKey& key) const
{
    return platform::GetProfileString(m_path, key.section, key.key, key.fallback);
}

int32_t SettingsFile::ReadInt(const SettingKey& key) const
{
    return platform::GetProfileInt(m_path, key.section, key.key, platform::IniInteger(key.fallback));
}

bool SettingsFile::Write(const SettingKey& key, std::string_view value) const
{
    if (m_path.empty())
        return false;
    const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    std::error_code error;
    // A bare file name has no parent folder to make, so `error` stays clear. An existing folder is
    // no error for create_directories either.
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    return !error && platform::WriteProfileString(m_path, key.section, key.key, value);
}

}  // namespace app
