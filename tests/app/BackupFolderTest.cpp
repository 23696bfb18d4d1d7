// The backup folder: the check before every export (Get_FolderPath), and the
// chooser behind the toolbox's and the source dialog's folder buttons.
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "app/settings/AppSettings.h"
#include "app/settings/BackupFolder.h"

using apptest::SettingsFixture;
using Outcome = app::FolderChoice::Outcome;

namespace {

// Expected boxes are compared as text, a bar, then the caption, so a string that ends in the bar
// stands for a box with an empty caption. kSettingFailed carries no bar because its caption
// differs: "Warning" from the two folder buttons, empty from Get_FolderPath.
const std::string kAskFirst = "Please select the default directory for backing up photos or video clips !!|";
const std::string kNoFolder = "You haven't selected the default directory.\nThe backup task cannot be performed.|";
const std::string kSettingFailed = "Setting failed. Please make sure your SD Card is UNLocked !!";
const std::string kTitle = "Select the backup folder";

TEST(BackupFolderSeparator, AFolderGetsOneTrailingSeparatorAndARootStays)
{
    // The second row keeps a folder that already ends in a separator from getting another, and the
    // root must stay "/" and not turn into "//".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"/media/backup", "/media/backup/"}, {"/media/backup/", "/media/backup/"}, {"/", "/"}};
    for (const auto& c : cases)
        EXPECT_EQ(app::WithTrailingSeparator(c.in), c.out);
}

// ---- the chooser ----

TEST_F(SettingsFixture, TheChooserStartsAtTheStoredFolderAndStoresTheChoiceWithItsSeparator)
{
    const std::string stored = Folder("old") + "/";
    // The leading comment line is there to be kept: the comparison of the whole file further down
    // shows that storing a choice replaces only the value of Path.
    Put("; mine\n[FolderPath]\nPath=" + stored + "\n");
    // The answers are used up in order, one per question: the first call gets a folder without a
    // separator, the second gets the root.
    answers = {Folder("new"), "/"};
    app::AppSettings settings = Settings();
    const app::FolderChoice choice = settings.ChooseBackupFolder();
    EXPECT_EQ(choice.outcome, Outcome::kStored);
    EXPECT_EQ(choice.folder, Folder("new") + "/");
    EXPECT_EQ(questions, std::vector<std::string>{kTitle + "|" + stored});
    EXPECT_EQ(Bytes(), "; mine\n[FolderPath]\nPath=" + Folder("new") + "/\n");
    EXPECT_TRUE(settings.Values().folderChosen);
    EXPECT_EQ(settings.ChooseBackupFolder().folder, "/");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SettingsFixture, CancellingTheChooserWritesNothing)
{
    Put("[FolderPath]\nPath=/kept/\n");
    // One cancelled answer for each of the two calls below.
    answers = {std::nullopt, std::nullopt};
    app::AppSettings settings = Settings();
    // The flag is raised by hand so that a button that leaves it alone can be told from one that
    // clears it.
    settings.Values().folderChosen = true;
    // The source dialog's button leaves the flag, the toolbox's clears it.
    EXPECT_EQ(settings.ChooseBackupFolder().outcome, Outcome::kCancelled);
    EXPECT_TRUE(settings.Values().folderChosen);
    EXPECT_EQ(settings.BrowseBackupFolder(), 0);
    EXPECT_FALSE(settings.Values().folderChosen);
    EXPECT_EQ(Bytes(), "[FolderPath]\nPath=/kept/\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SettingsFixture, AChoiceThatCannotBeStoredShowsTheMessage)
{
    // This makes `path` a plain file, so the settings file asked for beneath it can neither be
    // opened nor created.
    Put("x");
    answers = {Folder("new"), Folder("new")};
    app::AppSettings settings = SettingsAt(path + "/Default_Folder.ini");
    const app::FolderChoice choice = settings.ChooseBackupFolder();
    EXPECT_EQ(choice.outcome, Outcome::kNotStored);
    // The flag follows the user's choice, not the write: it is set although nothing was stored.
    EXPECT_TRUE(settings.Values().folderChosen);
    // The toolbox's button goes no further: no check of the folder follows.
    EXPECT_EQ(settings.BrowseBackupFolder(), 0);
    // Two equal boxes, one from each of the two calls.
    EXPECT_EQ(Shown(), std::vector<std::string>(2, kSettingFailed + "|Warning"));
    EXPECT_EQ(boxes[0].icon, platform::NoticeIcon::kWarning);
}

TEST_F(SettingsFixture, TheToolboxButtonChecksTheStoredFolder)
{
    answers = {Folder("b")};
    app::AppSettings settings = Settings();
    EXPECT_EQ(settings.BrowseBackupFolder(), 1);
    EXPECT_EQ(settings.Values().backupFolder, Folder("b") + "/");
    // The folder just chosen passes the check, so Get_FolderPath does not ask a second time.
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(boxes.empty());
}

// ---- Get_FolderPath ----

TEST_F(SettingsFixture, GetFolderPathAsksOnlyWhenTheStoredFolderIsNoFolder)
{
    const std::string good = Folder("good") + "/";
    const struct {
        std::string stored;                 // empty: no key
        std::optional<std::string> answer;  // the chooser's answer, when asked
        int expected;
        std::string folder;
        std::vector<std::string> shown;
    } cases[] = {
        {good, std::nullopt, 1, good, {}},
        {"", Folder("chosen"), 1, Folder("chosen") + "/", {kAskFirst}},
        {"", std::nullopt, 0, "", {kAskFirst, kNoFolder}},
        {"/no/such/folder/", Folder("chosen"), 1, Folder("chosen") + "/", {kAskFirst}},
        // A stored file is not a folder; cancelled, it is not taken either.
        {path, std::nullopt, 0, "", {kAskFirst, kNoFolder}},
    };
    for (const auto& c : cases) {
        // An empty `stored` writes an empty file, so the key is missing rather than present with
        // no value.
        Put(c.stored.empty() ? "" : "[FolderPath]\nPath=" + c.stored + "\n");
        boxes.clear();
        questions.clear();
        // In the first row the stored folder is good, so this answer is never asked for.
        answers = {c.answer};
        app::AppSettings settings = Settings();
        EXPECT_EQ(settings.Get_FolderPath(), c.expected) << c.stored;
        EXPECT_EQ(settings.Values().backupFolder, c.folder) << c.stored;
        EXPECT_EQ(Shown(), c.shown) << c.stored;
        EXPECT_EQ(questions.size(), c.shown.empty() ? 0u : 1u) << c.stored;
        // The flag is expected only where the chooser was opened and answered; a good stored
        // folder or a cancelled chooser leaves it false.
        EXPECT_EQ(settings.Values().folderChosen, c.answer.has_value() && !c.shown.empty()) << c.stored;
        if (c.expected == 1) {
            // On success the file must hold the same folder as the value in memory.
            EXPECT_EQ(app::SettingsFile(path).Read(app::kFolderPathKey), c.folder);
        }
    }
    // The last row ends in a cancelled chooser, so the last box is kNoFolder.
    EXPECT_EQ(boxes.back().icon, platform::NoticeIcon::kWarning);
}

TEST_F(SettingsFixture, GetFolderPathFailsWhenTheFolderCannotBeStored)
{
    const std::string good = Folder("good") + "/";
    Put("[FolderPath]\nPath=" + good + "\n");
    // The settings file has to be written before this line, as the folder takes no changes
    // afterwards.
    apptest::ImmutableFolder readOnly(folder);
    if (!readOnly.Ok())
        GTEST_SKIP() << "the file system cannot make a folder read-only for root";
    app::AppSettings settings = Settings();
    // The stored folder is good and no question is expected, so the failure comes from the write
    // alone: Get_FolderPath stores the folder even when it has not changed.
    EXPECT_EQ(settings.Get_FolderPath(), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{kSettingFailed + "|"});
    // The set-up reads still work, and their write-backs fail with the message.
    EXPECT_FALSE(settings.ReadSettings());
    EXPECT_EQ(settings.Values().backupFolder, good);
}

}  // namespace
