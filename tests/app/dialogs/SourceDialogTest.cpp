// The source dialog over the real drive table and engine: a zrcam card image
// named in ZRPLAY_DRIVES is listed and opens as a card source through the flat
// functions; files, folders, a missing drive and device numbers past one digit.
#include <gtest/gtest.h>

#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "support/TestCard.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/dialogs/CSourcegetDlg.h"
#include "app/dialogs/CardPassword.h"
#include "app/dialogs/ModalRun.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/templates/DialogIds.h"
#include "app/settings/AppSettings.h"
#include "platform/UserNotice.h"
#include "playback/ZR.h"
#include "strings/UiLanguage.h"

using namespace app;
namespace fs = std::filesystem;

namespace {

struct Notice {
    std::string text;
    std::string caption;
    platform::NoticeIcon icon;
};

// The notice boxes the dialogs show, recorded instead of shown.
class NoticeRecorder {
public:
    NoticeRecorder()
    {
        // The handler holds this, so the recorder must stay where it is while installed; the
        // destructor puts an empty handler in its place before the list goes away.
        platform::SetNoticeHandler(
            [this](const std::string& text, const std::string& caption, platform::NoticeIcon icon) {
                notices.push_back({text, caption, icon});
            });
    }
    ~NoticeRecorder() { platform::SetNoticeHandler({}); }
    std::vector<Notice> notices;
};

std::string Root(char letter) { return std::string(1, letter) + ":\\"; }

// The name is a fixed-size UTF-16 field; FixedText takes the text out of it and QString turns that
// into the UTF-8 the engine calls are given here.
std::string Name(const driver& d) { return QString::fromStdU16String(FixedText(d.name)).toStdString(); }

// A card image with one recording, and the engine set up on it as the main
// window sets it up: controller slot 0 and the player.
class SourceDialog : public testing::Test {
protected:
    static zrcam::CardImageOptions Options()
    {
        zrcam::CardImageOptions o;
        // 3 GiB. The ull suffix keeps the shift in 64 bits; 3 << 30 would overflow an int.
        o.bytes = 3ull << 30;
        return o;
    }

    void SetUp() override
    {
        // The tests compare notices and captions word for word, so the language is fixed before
        // any dialog is built.
        SetUiLanguage(1033);
        ASSERT_TRUE(m_card.Ready()) << m_card.Why();
        zrcam::RecordingPlan plan;
        plan.width = 320;
        plan.height = 240;
        plan.seconds = 1;
        plan.fps = 5;
        const auto layout = zrcam::BuildRecordingSlot(plan);
        ASSERT_TRUE(layout.error.empty()) << layout.error;
        // The recording, one second at 5 frames, goes into slot 1 of the image before the engine
        // is set up on it. OpenChosenCard later relies on there being exactly this one.
        ASSERT_EQ(zrcam::WriteRecording(m_card.ImagePath(), zrfs::SlotStart(m_card.Volume(), 1), layout), 0);
        m_slots.slot[0] = ZR_CreateCtrl();
        // A fatal failure in SetUp skips the test body, but TearDown still runs, so it can meet a
        // slot or m_player that is still null.
        ASSERT_NE(m_slots.slot[0], nullptr);
        m_player = ZR_CreatePlayer(m_slots.slot[0]);
        ASSERT_NE(m_player, nullptr);
    }

    void TearDown() override
    {
        // The reverse of SetUp: the player was created on slot 0, so it is closed and destroyed,
        // and the card closed, before the controllers go. The loop takes each slot by reference to
        // clear the array itself and not a copy.
        ZR_Close(m_player);
        ZR_DestroyPlayer(m_player);
        ZR_CloseCard();
        for (ZRCtrl*& c : m_slots.slot) {
            ZR_DestroyCtrl(c);
            c = nullptr;
        }
    }

    CSourcegetDlg::Services Services() { return CSourcegetDlg::DefaultServices(m_settings); }

    std::unique_ptr<CSourcegetDlg> MakeDialog() { return MakeDialog(Services()); }
    std::unique_ptr<CSourcegetDlg> MakeDialog(CSourcegetDlg::Services services)
    {
        auto dialog = std::make_unique<CSourcegetDlg>(m_main, m_slots, std::move(services));
        // No modal loop runs in these tests, so the set-up that fills the controls is called by
        // hand. The dialog's choice is read from m_main and m_slots afterwards.
        dialog->OnInitDialog();
        return dialog;
    }

    // These helpers dereference what FindControl returns at once, so the id must belong to a
    // control of exactly that Qt type in the dialog.
    static QComboBox& Combo(CSourcegetDlg& d) { return *FindControl<QComboBox>(d, source_id::kDriveCombo); }
    static QLineEdit& Edit(CSourcegetDlg& d, int32_t id) { return *FindControl<QLineEdit>(d, id); }
    static QRadioButton& Radio(CSourcegetDlg& d, int32_t id) { return *FindControl<QRadioButton>(d, id); }
    static void ClickApply(CSourcegetDlg& d) { FindControl<QPushButton>(d, source_id::kApply)->click(); }

    // Picks the drive's line as the user does.
    static void Pick(CSourcegetDlg& d, char letter)
    {
        const int line = Combo(d).findText(QString::fromStdString(Root(letter)));
        // findText gives -1 for a drive that is not listed. A fatal assertion leaves only this
        // function; the test that called Pick goes on.
        ASSERT_GE(line, 0) << letter;
        Combo(d).setCurrentIndex(line);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is sent by hand to reach the dialog's handler.
        Q_EMIT Combo(d).activated(line);
    }

    // What the main window does with a card choice: the password check with
    // its messages, then the card itself.
    int OpenChosenCard()
    {
        const std::string name = Name(m_main.cardNames.at(0));
        // -100 is this helper's own mark for a card stopped by the password check. It differs from
        // -99, which ZR_OpenCard itself returns for a wrong password.
        if (!VerifyCardPassword(m_slots.slot[0], name, m_main.cardPassword))
            return -100;
        ZR_SetSourceType(m_player, 2);
        const int r = ZR_OpenCard(name.c_str(), m_main.cardPassword);
        // An error of ZR_OpenCard is passed on as it is; otherwise the result is that of loading
        // the file list, which the tests expect to be 1 with the one recording on the card.
        return r == 0 ? ZR_LoadFileList(m_player, nullptr) : r;
    }

    // The settings file beside the card image; folder questions answered from m_folderAnswer.
    SettingsPrompts Prompts()
    {
        SettingsPrompts p;
        p.notice = [this](const std::string& text, const std::string& caption, platform::NoticeIcon icon) {
            // Notices of the settings land in the same list as those of the platform handler, so a
            // test can count both together.
            m_recorder.notices.push_back({text, caption, icon});
        };
        // The answer is read when the question is asked, so a test can change m_folderAnswer after
        // the dialog is built. An empty optional stands for a cancel.
        p.chooseFolder = [this](const std::string&, const std::string&) { return m_folderAnswer; };
        return p;
    }
    std::string SettingsPath() const
    {
        return (fs::path(m_card.ImagePath()).parent_path() / "Default_Folder.ini").string();
    }

    // Members are initialized in the order they are declared. m_settings calls SettingsPath(),
    // which reads m_card, so the card must stay ahead of it.
    testsupport::TestCard m_card{Options()};
    NoticeRecorder m_recorder;
    std::optional<std::string> m_folderAnswer;
    AppSettings m_settings{SettingsFile(SettingsPath()), Prompts()};
    SourceSelection m_main;
    ControllerSlots m_slots;
    MediaPlayCtrl* m_player = nullptr;
};

}  // namespace

// ---- the drive list -------------------------------------------------------------

TEST(SourceDialogDrives, RemovableDisksCardsAndNamedImagesAreListedNeverAFixedDisk)
{
    // A made-up block device tree with one folder per disk, holding the files removable and size.
    // It is cleared first because a run that broke off may have left disks behind.
    const fs::path sys = fs::temp_directory_path() / "zrplay-sysblock";
    fs::remove_all(sys);
    auto disk = [&](const char* name, const char* removable, const char* size) {
        fs::create_directories(sys / name);
        std::ofstream(sys / name / "removable") << removable << "\n";
        std::ofstream(sys / name / "size") << size << "\n";
    };
    disk("sda", "0", "1000000");      // the system disk
    disk("sdb", "1", "7000000");      // a card reader with a card
    disk("sdc", "1", "0");            // an empty reader slot
    disk("mmcblk0", "0", "7000000");  // a built-in reader's card
    // The image file is never created: being named is enough for a line in the list. Whether the
    // device is there is found out on Apply.
    const std::string image = (sys / "card.img").string();
    const platform::DriveTable table = platform::DriveTable::Scan(sys.string(), "/dev", image);
    std::vector<CSourcegetDlg::STRUCT_DRIVER> drives;
    CSourcegetDlg::EnumRemovableDrives(table, drives);
    std::vector<STRUCT_SOURCE> sources;
    CSourcegetDlg::FillSources(drives, sources);
    std::vector<std::u16string> roots;
    for (const STRUCT_SOURCE& s : sources) {
        EXPECT_EQ(s.kind, kSourceCardDrive);
        roots.push_back(FixedText(s.name));
    }
    // Letters start at D and are given only to listed drives, so the fixed sda and the empty sdc
    // leave no gap. mmcblk0 is listed although its removable flag is 0.
    EXPECT_EQ(roots, (std::vector<std::u16string>{u"D:\\", u"E:\\", u"F:\\"}));  // mmcblk0, sdb, the image
    fs::remove_all(sys);
}

TEST_F(SourceDialog, ListsTheCardImageAndPreselectsTheCardOpenedLast)
{
    auto dialog = MakeDialog();
    const QString root = QString::fromStdString(Root(m_card.Letter()));
    ASSERT_GE(Combo(*dialog).findText(root), 0);
    // One line per drive of the current table, whatever the machine running the test has plugged
    // in.
    EXPECT_EQ(Combo(*dialog).count(), static_cast<int>(platform::CurrentDrives().Drives().size()));
    EXPECT_TRUE(Radio(*dialog, source_id::kDisk).isChecked());
    EXPECT_EQ(dialog->Kind(), 'C');
    EXPECT_FALSE(Edit(*dialog, source_id::kPassword).isEnabled());  // no card asked for one
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open"));
    EXPECT_EQ(FindControl<QPushButton>(*dialog, source_id::kApply)->text(), QStringLiteral("Open"));

    // With two drives, the card opened last is selected when the dialog opens again.
    ::setenv("ZRPLAY_DRIVES", ("/nowhere/first.img:" + m_card.DevicePath()).c_str(), 1);
    SetFixedText(m_main.cardNames.emplace_back().name, u"E:\\");
    auto again = MakeDialog();
    EXPECT_EQ(Combo(*again).count(), 2);
    EXPECT_EQ(Combo(*again).currentText(), QStringLiteral("E:\\"));
}

// ---- a card ---------------------------------------------------------------------

TEST_F(SourceDialog, ApplyOpensTheCardAsACardSource)
{
    auto dialog = MakeDialog();
    Pick(*dialog, m_card.Letter());
    ClickApply(*dialog);
    // Accepted alone does not show what was chosen; the choice is in m_main, and the opened card
    // source is counted in m_slots.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(m_recorder.notices.empty());
    EXPECT_EQ(m_main.kind, 'C');
    EXPECT_EQ(m_main.current.kind, kSourceCardDrive);
    EXPECT_EQ(QString::fromStdU16String(FixedText(m_main.current.name)).toStdString(), Root(m_card.Letter()));
    ASSERT_EQ(m_main.cardNames.size(), 1u);
    EXPECT_EQ(Name(m_main.cardNames[0]), Root(m_card.Letter()));
    EXPECT_EQ(m_main.volumePath, m_card.DevicePath());  // the engine opens the device itself
    EXPECT_EQ(m_slots.count, 1);
    EXPECT_EQ(OpenChosenCard(), 1);
}

TEST_F(SourceDialog, CardWithAPasswordOpensOnlyWithTheRightOne)
{
    const std::string drive = Root(m_card.Letter());
    // Changes the password from empty to the test's own. From here on the empty password must be
    // refused too.
    ASSERT_EQ(ZR_SetPassword(m_slots.slot[0], drive.c_str(), u"", u"geheim"), 0);
    EXPECT_FALSE(CheckCardPassword(m_slots.slot[0], drive, u""));
    // Without this flag the password field stays disabled, as the drive list test checks.
    m_main.cardNeedsPassword = true;

    // The right password comes last, so both wrong ones are tried before the card has been opened
    // in this test.
    for (const auto& [typed, opens] : {std::pair{"falsch", false}, std::pair{"", false}, std::pair{"geheim", true}}) {
        m_recorder.notices.clear();
        auto dialog = MakeDialog();
        EXPECT_TRUE(Edit(*dialog, source_id::kPassword).isEnabled());
        Pick(*dialog, m_card.Letter());
        Edit(*dialog, source_id::kPassword).setText(QString::fromUtf8(typed));
        ClickApply(*dialog);
        // The dialog accepts any password and only passes it on; the refusal comes from the check
        // in OpenChosenCard.
        ASSERT_EQ(dialog->result(), QDialog::Accepted) << typed;
        EXPECT_EQ(m_main.cardPassword, QString::fromUtf8(typed).toStdU16String());
        if (opens) {
            EXPECT_EQ(OpenChosenCard(), 1) << typed;
            EXPECT_TRUE(m_recorder.notices.empty());
        } else {
            EXPECT_EQ(OpenChosenCard(), -100) << typed;
            ASSERT_EQ(m_recorder.notices.size(), 1u) << typed;
            EXPECT_EQ(m_recorder.notices[0].text, "Wrong password !!\"");
            EXPECT_EQ(m_recorder.notices[0].caption, "Warning");
            // The engine refuses by itself as well, even when the check before it is passed over.
            EXPECT_EQ(ZR_OpenCard(drive.c_str(), m_main.cardPassword), -99) << typed;
        }
    }
}

// The card source keeps its drive as one digit: device 9 opens, 10 is refused
// with the message that names the drive, and so is a listed drive whose device
// is not there. A refused choice leaves the dialog open.
TEST_F(SourceDialog, DeviceNumbersPastOneDigitAndMissingDevicesAreRefused)
{
    // Devices are numbered from 0 in list order. With 9 images ahead the card is device 9 under
    // the letter 'D' + 9 = 'M' and opens; with 10 ahead it is device 10 under 'N' and is refused.
    // The third case picks D, device 0, whose image does not exist.
    struct Case {
        int before;        // image paths listed ahead of the card, none of them there
        bool pickMissing;  // pick the first of those instead of the card
        bool opens;
    } const cases[] = {{9, false, true}, {10, false, false}, {3, true, false}};
    for (const Case& c : cases) {
        std::string drives;
        for (int i = 0; i < c.before; ++i)
            drives += "/nowhere/missing" + std::to_string(i) + ".img:";
        ::setenv("ZRPLAY_DRIVES", (drives + m_card.DevicePath()).c_str(), 1);
        m_recorder.notices.clear();
        // Clears what the case before left behind, or the checks for an empty choice and a count
        // of 0 would see its card.
        m_main = {};
        m_slots.count = 0;
        auto dialog = MakeDialog();
        const char letter = static_cast<char>(c.pickMissing ? 'D' : 'D' + c.before);
        Pick(*dialog, letter);
        ClickApply(*dialog);
        if (c.opens) {
            EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.before;
            EXPECT_EQ(m_slots.count, 1) << c.before;
            EXPECT_TRUE(m_recorder.notices.empty()) << c.before;
            continue;
        }
        EXPECT_NE(dialog->result(), QDialog::Accepted) << c.before;
        EXPECT_EQ(m_slots.count, 0) << c.before;
        EXPECT_TRUE(m_main.cardNames.empty()) << c.before;
        ASSERT_EQ(m_recorder.notices.size(), 1u) << c.before;
        EXPECT_EQ(m_recorder.notices[0].text, "Please make sure your disk is " + Root(letter) + " .") << c.before;
        EXPECT_EQ(m_recorder.notices[0].icon, platform::NoticeIcon::kWarning);
    }
    // The limit by itself: 0 to 9 give an address, a number outside that gives no value.
    EXPECT_EQ(CardSourceAddress(0), "car2://0");
    EXPECT_EQ(CardSourceAddress(9), "car2://9");
    EXPECT_EQ(CardSourceAddress(10), std::nullopt);
    EXPECT_EQ(CardSourceAddress(-1), std::nullopt);
}

TEST_F(SourceDialog, NoDriveAsksForOne)
{
    CSourcegetDlg::Services services = Services();
    // Only the dialog's service is replaced by an empty table; the drives of the process stay as
    // they are.
    services.drives = [] { return platform::DriveTable(); };
    auto dialog = MakeDialog(services);
    EXPECT_EQ(Combo(*dialog).count(), 0);
    ClickApply(*dialog);
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(m_recorder.notices.size(), 1u);
    EXPECT_EQ(m_recorder.notices[0].text, "Please select the disk.");
    EXPECT_EQ(m_recorder.notices[0].icon, platform::NoticeIcon::kInformation);
}

TEST_F(SourceDialog, NotACameraCardIsSaidSo)
{
    const fs::path blank = fs::path(m_card.ImagePath()).parent_path() / "blank.img";
    std::ofstream(blank).close();
    // Extends the empty file to 3 GiB, the size of the card image, without writing data. The added
    // part reads as zeros, so there is no card structure to find.
    fs::resize_file(blank, 3ull << 30);
    ::setenv("ZRPLAY_DRIVES", blank.c_str(), 1);
    // No dialog is built here that would take up the changed variable, so the table is refreshed
    // by hand. The blank image is then the only one named, looked up as D:\.
    platform::RefreshDrives();
    EXPECT_FALSE(VerifyCardPassword(m_slots.slot[0], "D:\\", u""));
    ASSERT_EQ(m_recorder.notices.size(), 1u);
    EXPECT_EQ(m_recorder.notices[0].text, "Disk not formatted !!");
    // -2 and -99 map to 0 instead of a text number; -99 is the code ZR_OpenCard gives for a wrong
    // password.
    struct Case {
        int code;
        unsigned text;
    } const cases[] = {{-13, 357}, {-8, 332}, {-7, 301}, {-4, 321}, {-1, 314}, {-2, 0}, {-99, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CardPasswordMessage(c.code), c.text) << c.code;
}

// ---- files and folders --------------------------------------------------------------

TEST_F(SourceDialog, ChosenFileStillOpensAfterADriveLineIsPicked)
{
    CSourcegetDlg::Services services = Services();
    // Stands in for the file chooser, which would wait for a user. The test creates no such file;
    // the path is only carried through to m_main.
    services.chooseAviFile = [](QWidget*) { return std::string("/rec/F2024-05-17.avi"); };
    auto dialog = MakeDialog(services);
    FindControl<QPushButton>(*dialog, source_id::kFileBrowse)->click();
    EXPECT_TRUE(Radio(*dialog, source_id::kFile).isChecked());
    Pick(*dialog, m_card.Letter());
    EXPECT_TRUE(Radio(*dialog, source_id::kDisk).isChecked());
    EXPECT_FALSE(Radio(*dialog, source_id::kFile).isChecked());
    ClickApply(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The radio buttons do not decide: picking a drive moved the mark to the disk, yet the kind is
    // still the 'L' of the chosen file and not the 'C' of a card.
    EXPECT_EQ(m_main.kind, 'L');
    EXPECT_EQ(m_main.filePath, "/rec/F2024-05-17.avi");
    EXPECT_EQ(m_main.pathList, std::vector<std::string>{"/rec/F2024-05-17.avi"});
    EXPECT_EQ(m_slots.count, 0);  // no card source was opened
}

TEST_F(SourceDialog, EmptyFileOrFolderKeepsTheDialogOpenWithoutAMessage)
{
    CSourcegetDlg::Services services = Services();
    services.chooseAviFile = [](QWidget*) { return std::string(); };  // cancelled
    services.readFolder = [] { return std::string(); };
    auto dialog = MakeDialog(services);
    FindControl<QPushButton>(*dialog, source_id::kFileBrowse)->click();
    // With no path to open, Apply is ignored. The same dialog is used again below, which shows
    // that it still works after the refusal.
    ClickApply(*dialog);
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // The file typed afterwards is what opens, not the (empty) folder.
    Edit(*dialog, source_id::kFileEdit).setText(QStringLiteral("/rec/typed.avi"));
    ClickApply(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_main.pathList, std::vector<std::string>{"/rec/typed.avi"});

    auto folder = MakeDialog(services);
    // click() and not setChecked(), so that the handler for a user's click runs and changes the
    // kind. A folder shares the kind 'L' with a file.
    Radio(*folder, source_id::kPath).click();
    EXPECT_EQ(folder->Kind(), 'L');
    ClickApply(*folder);
    EXPECT_NE(folder->result(), QDialog::Accepted);
    EXPECT_TRUE(m_recorder.notices.empty());
}

TEST_F(SourceDialog, FolderFromTheSettingsOpensAsAListOfOnePath)
{
    // Written before the dialog is built, since the folder field is filled from the settings
    // during its set-up.
    ASSERT_TRUE(m_settings.File().Write(kFolderPathKey, "/media/backup/"));
    auto dialog = MakeDialog();
    EXPECT_EQ(Edit(*dialog, source_id::kFolderEdit).text(), QStringLiteral("/media/backup/"));
    Radio(*dialog, source_id::kPath).click();
    ClickApply(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_main.kind, 'L');
    EXPECT_EQ(m_main.folderPath, "/media/backup/");
    EXPECT_EQ(m_main.pathList, std::vector<std::string>{"/media/backup/"});
}

// The folder button asks through the settings' chooser: a choice is stored
// with its trailing '/', shown, and marks the folder as chosen; a cancel
// changes nothing; a failed write says so and shows nothing new.
TEST_F(SourceDialog, BrowsedFolderIsStoredAndShown)
{
    // parent_path() ends without a slash, so the '/' expected below must have been added on the
    // way to the settings and the field.
    const std::string chosen = fs::path(m_card.ImagePath()).parent_path().string();
    auto dialog = MakeDialog();
    QPushButton& browse = *FindControl<QPushButton>(*dialog, source_id::kFolderBrowse);
    m_folderAnswer = chosen;
    browse.click();
    EXPECT_EQ(Edit(*dialog, source_id::kFolderEdit).text().toStdString(), chosen + "/");
    EXPECT_EQ(m_settings.File().Read(kFolderPathKey), chosen + "/");
    EXPECT_TRUE(m_settings.Values().folderChosen);
    EXPECT_EQ(dialog->Kind(), 'C');  // the kind stays

    // An empty optional is the cancel: the field must still show the folder chosen before.
    m_folderAnswer.reset();
    browse.click();
    EXPECT_EQ(Edit(*dialog, source_id::kFolderEdit).text().toStdString(), chosen + "/");

    // A settings file under a regular file cannot be written.
    AppSettings blocked(SettingsFile(m_card.ImagePath() + "/Default_Folder.ini"), Prompts());
    auto other = MakeDialog(CSourcegetDlg::DefaultServices(blocked));
    m_folderAnswer = "/media";
    FindControl<QPushButton>(*other, source_id::kFolderBrowse)->click();
    // The chosen "/media" must not appear when it could not be stored, so the field stays as empty
    // as it was when this dialog opened.
    EXPECT_TRUE(Edit(*other, source_id::kFolderEdit).text().isEmpty());
    ASSERT_EQ(m_recorder.notices.size(), 1u);
    EXPECT_EQ(m_recorder.notices[0].text, "Setting failed. Please make sure your SD Card is UNLocked !!");
}

// ---- ending ------------------------------------------------------------------------

TEST_F(SourceDialog, CloseBoxKeepsTheComboLineAsTheCardName)
{
    auto dialog = MakeDialog();
    Pick(*dialog, m_card.Letter());
    // QDialog turns a close into a reject only while it is visible, so it has to be shown first. A
    // new QDialog already has the result Rejected, so it is the card name below that tells the
    // close was handled.
    dialog->show();
    dialog->close();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    ASSERT_EQ(m_main.cardNames.size(), 1u);
    EXPECT_EQ(Name(m_main.cardNames[0]), Root(m_card.Letter()));
    EXPECT_EQ(m_slots.count, 0);
}

TEST(ModalRun, DialogEndedDuringItsSetUpEndsOnceItsLoopRuns)
{
    QDialog dialog;
    const int result = RunModal(dialog, [&] {
        dialog.accept();  // ignored: the dialog is not running yet
        // Queued, so the end is delivered once RunModal's event loop runs. Returning true from the
        // set-up lets that loop start; if the request were lost, the test would hang here.
        EndDialogQueued(dialog, QDialog::Accepted);
        return true;
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    QDialog refused;
    // A set-up that returns false gives Rejected without waiting for anything; nothing in this
    // case would end a running loop.
    EXPECT_EQ(RunModal(refused, [] { return false; }), QDialog::Rejected);
}

// ---- how it looks ---------------------------------------------------------------------

TEST_F(SourceDialog, Screenshot)
{
    ASSERT_TRUE(m_settings.File().Write(kFolderPathKey, "/media/backup/"));
    // Enables the password field, so the picture shows all three inputs filled: password, file and
    // folder.
    m_main.cardNeedsPassword = true;
    auto dialog = MakeDialog();
    Edit(*dialog, source_id::kPassword).setText(QStringLiteral("secret"));
    Edit(*dialog, source_id::kFileEdit).setText(QStringLiteral("/media/rec/F2024-05-17-08-30-00.avi"));
    dialog->show();
    // Lets the pending show, layout and paint events run before the picture is taken.
    QApplication::processEvents();
    const QImage shot = dialog->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Creates missing parent folders too, since save() does not make them. ZRPLAY_SHOT_DIR must be
    // a string literal, as the next line joins the file name to it at compile time.
    QDir().mkpath(QStringLiteral(ZRPLAY_SHOT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(ZRPLAY_SHOT_DIR "/source-dialog.png")));
    // Every control lies inside the client area, none over another.
    const std::vector<QWidget*> controls = ControlChildren(*dialog);
    for (QWidget* a : controls) {
        // geometry() is in the parent's coordinates, so the comparison with the dialog's rect()
        // holds for direct children.
        EXPECT_TRUE(dialog->rect().contains(a->geometry())) << *ControlId(a);
        for (QWidget* b : controls)
            if (a != b) {
                // Controls may touch: rectangles that only share an edge, such as x 0 to 9 and x
                // 10 to 19, do not intersect.
                EXPECT_FALSE(a->geometry().intersects(b->geometry())) << *ControlId(a) << " and " << *ControlId(b);
            }
    }
}
