// The settings file of the main window: where it lives, its keys and defaults,
// the reads at set-up, the single-key writes and the writes at shut-down.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "SettingsFixture.h"
#include "app/settings/AppSettings.h"

using apptest::SettingsFixture;
using platform::NoticeIcon;

namespace {

// In the "text|caption" form that Shown returns.
const std::string kSettingFailed = "Setting failed. Please make sure your SD Card is UNLocked !!|Warning";

// Tells a replaced file from an untouched one even when the bytes are equal. Returns 0 when stat
// fails.
ino_t Inode(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// ---- place and keys ----

TEST(SettingsPlace, OverrideThenProgramFolderThenConfigFolder)
{
    // Each row takes away the choice that won before it. Rows two and three differ only in the
    // bool: true keeps /opt/zr, false moves on to /x. A relative folder is passed over for .config
    // under the last field, and with nothing to go on the path is empty.
    const struct {
        app::SettingsPlaces places;
        const char* expected;
    } cases[] = {
        {{"/cfg/dir", "/opt/zr", true, "/x", "/root"}, "/cfg/dir/Default_Folder.ini"},
        {{"", "/opt/zr", true, "/x", "/root"}, "/opt/zr/Default_Folder.ini"},
        {{"", "/opt/zr", false, "/x", "/root"}, "/x/zrplay/Default_Folder.ini"},
        {{"", "/opt/zr", false, "relative", "/root"}, "/root/.config/zrplay/Default_Folder.ini"},
        {{"", "", false, "", ""}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::SettingsPathFor(c.places), c.expected);
    // The suite's own override is what the program would use.
    EXPECT_EQ(app::SettingsFile().Path(), std::string(std::getenv("ZRPLAY_CONFIG_DIR")) + "/Default_Folder.ini");
}

// The table repeats section, name and default as literals, so a renamed key or changed default
// fails here instead of silently losing users' stored values.
TEST_F(SettingsFixture, EveryKeyReadsItsDefaultFromAMissingFile)
{
    const app::SettingsFile file(path);
    const struct {
        app::SettingKey key;
        const char* section;
        const char* name;
        const char* value;
    } cases[] = {{app::kLanguageIdKey, "System", "LanguageID", "NULL"},
                 {app::kMapEnableKey, "GoogleMap", "Enable", ""},
                 {app::kMapSelectKey, "GoogleMap", "Select", ""},
                 {app::kMapShowInfoKey, "GoogleMap", "ShowInfo", "0"},
                 {app::kMapScriptKey, "GoogleMap", "Script", ""},
                 {app::kChinaMapScriptKey, "GoogleMap", "ChinaScript", ""},
                 {app::kMapKeyKey, "GoogleMap", "Key", ""},
                 {app::kChinaMapKeyKey, "GoogleMap", "ChinaKey", ""},
                 {app::kGSensorEnableKey, "GSensor", "Enable", ""},
                 {app::kFolderPathKey, "FolderPath", "Path", ""}};
    // Both arrays are walked with one index, so a size mismatch must stop the test before the
    // loop. The rows must also stand in the order of kAllSettingKeys.
    ASSERT_EQ(std::size(app::kAllSettingKeys), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(app::kAllSettingKeys[i].section, cases[i].section);
        EXPECT_EQ(app::kAllSettingKeys[i].key, cases[i].name);
        EXPECT_EQ(file.Read(cases[i].key), cases[i].value);
    }
    EXPECT_EQ(file.ReadInt(app::kMapShowInfoKey), 0);
    EXPECT_FALSE(file.Exists());
}

// ---- set-up reads ----

TEST_F(SettingsFixture, NoFileStartsWithTheLayoutDefaultsAndWritesThemBack)
{
    app::AppSettings settings = Settings();
    EXPECT_TRUE(settings.ReadSettings());
    EXPECT_EQ(settings.Values().mapEnabled, 0);
    EXPECT_EQ(settings.Values().gsensorEnabled, 1);
    EXPECT_EQ(settings.Values().mapProvider, 0);
    EXPECT_EQ(settings.Values().gpsInfo, 0);
    EXPECT_EQ(settings.Values().backupFolder, "");
    // The exact bytes also show what is not written back: Select, ShowInfo and LanguageID stay out
    // of the file.
    EXPECT_EQ(Bytes(), "[GoogleMap]\nEnable=0\n[GSensor]\nEnable=1\n[FolderPath]\nPath=\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SettingsFixture, ReadSettingsTakesTheStoredValues)
{
    const std::string there = Folder("backup") + "/";
    const std::string aFile = path;  // the settings file itself: it exists, so it stays
    // Row two covers loose input: section and key names match in any case, "yes" is not "1" and so
    // gives 0, Select=2 leaves provider 0, and "7x" reads as 7. Row three has no map Enable, so
    // mapDefault 1 is taken, while the missing GSensor key gives 1 and the folder that does not
    // exist becomes "".
    const struct {
        std::string text;
        int mapDefault;
        int mapEnabled, provider, gpsInfo, gsensorEnabled;
        std::string backupFolder;
    } cases[] = {
        {"[GoogleMap]\nEnable=1\nSelect=1\nShowInfo=5\n[GSensor]\nEnable=0\n[FolderPath]\nPath=" + there + "\n", 0, 1,
         1, 5, 0, there},
        {"[googlemap]\nenable=yes\nselect=2\nshowinfo=7x\n[gsensor]\nENABLE=1\n[FolderPath]\nPath=" + aFile + "\n", 0,
         0, 0, 7, 1, aFile},
        {"[GoogleMap]\nSelect=0\n[FolderPath]\nPath=/no/such/folder/\n", 1, 1, 0, 0, 1, ""},
    };
    for (const auto& c : cases) {
        Put(c.text);
        app::AppSettings settings = Settings();
        // Fixes the starting value, so the 0 expected for Select=2 does not hang on what a new
        // object holds.
        settings.Values().mapProvider = 0;
        EXPECT_TRUE(settings.ReadSettings(c.mapDefault));
        EXPECT_EQ(settings.Values().mapEnabled, c.mapEnabled) << c.text;
        EXPECT_EQ(settings.Values().mapProvider, c.provider) << c.text;
        EXPECT_EQ(settings.Values().gpsInfo, c.gpsInfo) << c.text;
        EXPECT_EQ(settings.Values().gsensorEnabled, c.gsensorEnabled) << c.text;
        EXPECT_EQ(settings.Values().backupFolder, c.backupFolder) << c.text;
        // What was not "1" is written back as "0" (or the default when missing); a gone folder is emptied.
        const app::SettingsFile file(path);
        EXPECT_EQ(file.Read(app::kMapEnableKey), c.mapEnabled ? "1" : "0");
        EXPECT_EQ(file.Read(app::kGSensorEnableKey), c.gsensorEnabled ? "1" : "0");
        EXPECT_EQ(file.Read(app::kFolderPathKey), c.backupFolder);
    }
}

// Entry 0 takes Script and Key, entry 1 ChinaScript and ChinaKey. Script and key are read
// independently: entry 1 gets its key although its script is missing.
TEST_F(SettingsFixture, TheMapServicesAreReadByProviderAndEmptyWhenMissing)
{
    Put("[GoogleMap]\nScript=http://127.0.0.1:8000/google-standin.js\nKey=k1\nChinaKey=k2\n");
    app::AppSettings settings = Settings();
    settings.ReadSettings();
    const auto& services = settings.Values().mapServices;
    EXPECT_EQ(services[0].script, "http://127.0.0.1:8000/google-standin.js");
    EXPECT_EQ(services[0].key, "k1");
    EXPECT_EQ(services[1].script, "") << "the public service's own";
    EXPECT_EQ(services[1].key, "k2");
}

TEST_F(SettingsFixture, AWindowKeyOfOneIsNeverRewrittenAndZeroAlwaysIs)
{
    // The spaces around the first "=" must be accepted when reading and still be there afterwards.
    // The folder has to exist, or its path would be emptied and the file written after all.
    const std::string kept = "[GoogleMap]\nEnable = 1\n[GSensor]\nEnable=1\n[FolderPath]\nPath=" + Folder("b") + "\n";
    Put(kept);
    const ino_t before = Inode(path);
    EXPECT_TRUE(Settings().ReadSettings());
    EXPECT_EQ(Inode(path), before);  // every write replaces the file; none happened
    EXPECT_EQ(Bytes(), kept);

    Put("[GoogleMap]\nEnable=0\n[GSensor]\nEnable=1\n[FolderPath]\nPath=" + Folder("b") + "\n");
    // Taken after Put, so that only a write by ReadSettings can account for a different inode.
    const ino_t zero = Inode(path);
    EXPECT_TRUE(Settings().ReadSettings());
    EXPECT_NE(Inode(path), zero);
}

TEST_F(SettingsFixture, AWriteBackThatFailsShowsItsMessageAndGoesOn)
{
    // Under a regular file no settings can be written.
    Put("x");
    // The parent of this path is a regular file, so opening or creating it fails whatever the
    // user's rights, root included.
    app::AppSettings settings = SettingsAt(path + "/Default_Folder.ini");
    EXPECT_FALSE(settings.ReadSettings());
    EXPECT_EQ(settings.Values().mapEnabled, 0);
    EXPECT_EQ(settings.Values().gsensorEnabled, 1);
    // With no file three keys are written back, yet two boxes are expected: the folder path's
    // failed write adds none.
    EXPECT_EQ(Shown(), std::vector<std::string>(2, kSettingFailed));
    EXPECT_EQ(boxes[0].icon, NoticeIcon::kWarning);
    EXPECT_FALSE(settings.SaveMapEnable(1));
    EXPECT_FALSE(settings.SaveGSensorEnable(0));
    // One more box for each of the two failed saves: 2 + 2 = 4.
    EXPECT_EQ(boxes.size(), 4u);
}

TEST_F(SettingsFixture, ReadLanguageIdSetsTheInterfaceLanguage)
{
    const char* locale = std::getenv("LC_ALL");
    // Copied because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = locale ? locale : "";
    setenv("LC_ALL", "de_DE.UTF-8", 1);  // the user's default: German
    const struct {
        const char* text;  // null: no key
        // A missing key and the exact text "NULL" take the user's default, 1031. Otherwise leading
        // digits count, so "2052abc" gives 2052. Lower-case "null", 99999 (above the uint16_t
        // limit of 65535) and 1040 all end at 1033.
        uint16_t expected;
    } cases[] = {{nullptr, 1031},   {"NULL", 1031}, {"1041", 1041},  {"1034", 1034},
                 {"2052abc", 2052}, {"null", 1033}, {"99999", 1033}, {"1040", 1033}};
    for (const auto& c : cases) {
        Put(c.text ? std::string("[System]\nLanguageID=") + c.text + "\n" : "");
        app::AppSettings settings = Settings();
        EXPECT_EQ(settings.ReadLanguageId(), c.expected) << (c.text ? c.text : "missing");
        EXPECT_EQ(GetUiLanguage(), c.expected);
    }
    setenv("LC_ALL", saved.c_str(), 1);
}

// ---- shut-down writes ----

TEST_F(SettingsFixture, WritesAtShutDown)
{
    // The order of the expected text is the order of the writes: map Enable, Select, GSensor
    // Enable, LanguageID.
    const struct {
        bool mapOpen, gsensorOpen;
        int provider;
        uint16_t language;
        const char* expected;
    } cases[] = {
        {true, false, 1, 1041, "[GoogleMap]\nEnable=1\nSelect=1\n[GSensor]\nEnable=0\n[System]\nLanguageID=1041\n"},
        {false, true, 0, 1033, "[GoogleMap]\nEnable=0\nSelect=0\n[GSensor]\nEnable=1\n[System]\nLanguageID=1033\n"},
        // A page other than 0 or 1 leaves Select as it was.
        {false, false, 2, 2052, "[GoogleMap]\nEnable=0\n[GSensor]\nEnable=0\n[System]\nLanguageID=2052\n"},
    };
    for (const auto& c : cases) {
        // Without the old file the bytes hold only what this row wrote, so a missing Select line
        // in the third row proves it was not touched.
        std::filesystem::remove(path);
        app::AppSettings settings = Settings();
        settings.Values().mapProvider = c.provider;
        // WriteOnClose is not given the language; it stores the one in force, as it takes the
        // provider from Values.
        SetUiLanguage(c.language);
        settings.WriteOnClose(c.mapOpen, c.gsensorOpen);
        EXPECT_EQ(Bytes(), c.expected);
    }
    EXPECT_TRUE(boxes.empty());

    // Each failed write shows its message, and the next is still tried.
    SetUiLanguage(1033);
    Put("x");
    app::AppSettings failing = SettingsAt(path + "/Default_Folder.ini");
    failing.WriteOnClose(true, true);
    // Four boxes for Enable, Select, GSensor Enable and LanguageID. The language was set back
    // first, since the last row left 2052 and the text is compared in the fixture's language.
    EXPECT_EQ(Shown(), std::vector<std::string>(4, kSettingFailed));
}

}  // namespace
