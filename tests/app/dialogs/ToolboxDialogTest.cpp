// The toolbox through its controls on zrcam card images: the drive list, its
// texts and language, the map provider, the password change and the firmware
// upload into each slot, and the message of each failure the card gives.
#include "ToolboxFixture.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "app/dialogs/CardPassword.h"
#include "app/dialogs/TextFit.h"
#include "app/dialogs/UiLanguageHub.h"
#include "strings/LangTable.h"
#include "controls/CTextProgressCtrl.h"
#include "support/BlankCard.h"
#include "support/TestCard.h"

using namespace toolbox_test;
using namespace app::toolbox_id;
using Icon = platform::NoticeIcon;

namespace {

constexpr uint64_t kGiB = 1ull << 30;

QString Q(const char* text) { return QString::fromUtf8(text); }

std::string Read(const SettingsFile& file, const SettingKey& key) { return file.Read(key); }

// A firmware image of `size` bytes whose body sum sits at byte 4092, as the
// camera's images carry it; `word688632` goes at byte 688,632 when the image
// reaches that far (non-zero: the image asks for the 120 MiB slot).
std::vector<uint8_t> MakeFirmware(size_t size, uint32_t word688632 = 0)
{
    std::vector<uint8_t> b(size);
    // The low byte of i * 31 + 17 repeats every 256 bytes, so alone it would make all sectors
    // alike. The i >> 9 changes the pattern from one 512-byte sector to the next: byte 0 is 17,
    // byte 512 is 17 ^ 1 = 16. A sector swapped with its neighbour then shows up when the card is
    // compared.
    for (size_t i = 0; i < size; ++i)
        b[i] = static_cast<uint8_t>((i * 31 + 17) ^ (i >> 9));
    // 688,636 is 688,632 + 4, the first size that holds the whole word. A shorter image goes
    // without it, whatever the caller passes.
    if (size >= 688636)
        std::memcpy(&b[688632], &word688632, 4);
    uint32_t body = 0;
    // The body is 0x9F000 = 651,264 bytes long and ends at 655,360, so a smaller `size` would read
    // past the vector. It is summed as little-endian 16-bit words, modulo 2^32. The word at
    // 688,632 lies behind it and does not enter the sum.
    for (size_t i = 4096; i < 4096 + 0x9F000; i += 2)
        body += b[i] | b[i + 1] << 8;
    // Bytes 4092 to 4095 lie just before the summed range, so storing the sum does not change it.
    std::memcpy(&b[4092], &body, 4);
    return b;
}

// Adds up the file as little-endian 16-bit words, modulo 2^32; the last byte of an odd length
// counts as a low byte with zero above it. Bytes 1, 2, 3 give 0x0201 + 0x0003 = 0x0204. Zero
// padding leaves the sum unchanged.
uint32_t WholeSum(const std::vector<uint8_t>& b)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < b.size(); i += 2)
        sum += b[i] | (i + 1 < b.size() ? b[i + 1] << 8 : 0);
    return sum;
}

// The closes of a file's handles, told apart by whether the handle could write:
// root opens a file of mode 0444 for writing all the same, so only this tells.
class CloseWatch {
public:
    // The watch must start after the test has written the file, or the close of that write counts
    // as writable. It is non-blocking so that Collect() ends when no event is left instead of
    // waiting for one.
    explicit CloseWatch(const std::string& path) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(::inotify_add_watch(m_fd, path.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE), 0) << path;
    }
    ~CloseWatch() { ::close(m_fd); }
    CloseWatch(const CloseWatch&) = delete;
    CloseWatch& operator=(const CloseWatch&) = delete;

    // Reads the closes seen so far into the counts.
    void Collect()
    {
        alignas(inotify_event) char buffer[4096];
        // One read can return several events; it gives -1 once the queue is empty, which ends the
        // loop.
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                readOnly += (event->mask & IN_CLOSE_NOWRITE) != 0;
                writable += (event->mask & IN_CLOSE_WRITE) != 0;
                // An event is followed by `len` bytes of name, so the next one starts after both.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    int readOnly = 0;
    int writable = 0;

private:
    int m_fd;
};

class Toolbox : public ToolboxTest {
protected:
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // when the path is returned.
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    // The password fields filled and "Setting to card" pressed.
    void ChangePassword(const char* oldText, const char* newText, const char* confirm)
    {
        Control<QLineEdit>(kOldPassword).setText(Q(oldText));
        Control<QLineEdit>(kNewPassword).setText(Q(newText));
        Control<QLineEdit>(kConfirmPassword).setText(Q(confirm));
        Click(kSetPassword);
    }

    std::string SettingsText(const SettingKey& key) { return Read(m_host->Settings().File(), key); }
};

}  // namespace

// ---- set-up ----------------------------------------------------------------------

TEST_F(Toolbox, OpensWithItsTextsTheCardDriveAndTheWindowsChoices)
{
    testsupport::TestCard card;
    ASSERT_TRUE(card.Ready()) << card.Why();
    ::setenv("ZRPLAY_DRIVES", ("/nowhere/first.img:" + card.DevicePath()).c_str(), 1);
    // The window's open card is the second of the two drives, so its preselection cannot be
    // mistaken for the first line, which is current when no card is open.
    SetFixedText(m_host->cardNames.emplace_back().name, u"E:\\");
    m_host->Settings().Values().mapProvider = 1;
    m_host->timeZone = -5;

    CFormatDlg& dialog = OpenToolbox();
    EXPECT_EQ(dialog.windowTitle(), Q("ToolBox"));
    EXPECT_EQ(Control<QPushButton>(kFormatCard).text(), Q("Format Card"));
    EXPECT_EQ(Control<QPushButton>(kUpload120).text(), Q("Upload to 120M"));
    EXPECT_EQ(Control<QLabel>(kTimeZone).text(), Q("The current time zone is GMT -5"));
    QComboBox& drives = Control<QComboBox>(kDriveCombo);
    EXPECT_EQ(drives.count(), 2);
    EXPECT_EQ(drives.currentText(), Q("E:\\"));  // the card the window has open
    QComboBox& maps = Control<QComboBox>(kMapCombo);
    EXPECT_EQ(maps.itemText(0), Q("Google Map"));
    EXPECT_EQ(maps.itemText(1), Q("China Map"));
    EXPECT_EQ(maps.currentIndex(), 1);
    EXPECT_EQ(Control<QComboBox>(kLanguageCombo).currentText(), Q("English"));
    EXPECT_EQ(Control<QComboBox>(kLanguageCombo).count(), 13);
    EXPECT_FALSE(Control(kProgress).isVisible());
    EXPECT_EQ(Control<controls::CTextProgressCtrl>(kProgress).GetBkColor(), 0x0000FFu);  // red beside the bar
    EXPECT_EQ(dialog.size(), QSize(705, 290));
    EXPECT_EQ(Control(kAbout).pos(), QPoint(540, 210));

    // Every control stays inside the dialog, and the visible ones do not overlap
    // except within their groups.
    std::vector<QWidget*> shown;
    // The bounds are checked for hidden controls too. Only visible ones go on to the overlap
    // check, without the group boxes, which enclose other controls.
    for (QWidget* control : ControlChildren(dialog)) {
        EXPECT_TRUE(dialog.rect().contains(control->geometry())) << ControlId(control).value_or(0);
        if (control->isVisible() && !qobject_cast<QGroupBox*>(control))
            shown.push_back(control);
    }
    // Comparing the pointers takes each pair once and keeps a control from being tested against
    // itself.
    for (QWidget* a : shown)
        for (QWidget* b : shown)
            if (a < b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << ControlId(a).value_or(0) << " and " << ControlId(b).value_or(0);
            }

    const QString shots = QStringLiteral(ZRPLAY_SHOT_DIR);
    QDir().mkpath(shots);
    EXPECT_TRUE(dialog.grab().save(shots + "/toolbox.png"));

    // No card open and no zone: no preselection, no line.
    m_host->cardNames.clear();
    m_host->timeZone = CDiskSystem::kZoneFailed;
    // This destroys the first dialog, so `dialog`, `drives` and `maps` must not be used from here
    // on; the checks below look the controls up again.
    OpenToolbox();
    EXPECT_EQ(Control<QComboBox>(kDriveCombo).currentIndex(), 0);
    EXPECT_EQ(Control<QLabel>(kTimeZone).text(), QString());
}

TEST_F(Toolbox, AFixedDiskIsNeverListed)
{
    testsupport::TestCard card;
    ASSERT_TRUE(card.Ready()) << card.Why();
    // The machine's own fixed disks, named as drives: the drive table refuses them.
    std::string named;
    for (const auto& disk : fs::directory_iterator("/sys/block")) {
        const std::string name = disk.path().filename().string();
        std::ifstream removable(disk.path() / "removable");
        char flag = 0;
        // Takes disks that report removable 0 and have a device node; loop and ram devices are
        // skipped by name. Each path ends in a colon so that the card's path can follow directly,
        // also when no disk was found.
        if (name.rfind("loop", 0) != 0 && name.rfind("ram", 0) != 0 && removable >> flag && flag == '0' &&
            fs::exists("/dev/" + name))
            named += "/dev/" + name + ":";
    }
    ::setenv("ZRPLAY_DRIVES", (named + card.DevicePath()).c_str(), 1);
    OpenToolbox();
    QComboBox& drives = Control<QComboBox>(kDriveCombo);
    ASSERT_EQ(drives.count(), 1) << named;
    EXPECT_EQ(drives.itemText(0).toStdString(), Root(card.Letter()));

    // A fixed disk in the system's list beside a removable one and an image.
    const fs::path sys = m_dir / "sysblock";
    // Makes one entry in the manner of /sys/block. The size there counts 512-byte sectors, so
    // 7,000,000 stands for 3,584,000,000 bytes.
    auto disk = [&](const char* name, const char* removable) {
        fs::create_directories(sys / name);
        std::ofstream(sys / name / "removable") << removable << "\n";
        std::ofstream(sys / name / "size") << "7000000\n";
    };
    disk("sda", "0");
    disk("sdb", "1");
    CFormatDlg::Services services = Services();
    services.drives = [&] { return platform::DriveTable::Scan(sys.string(), "/dev", card.DevicePath()); };
    OpenToolbox(services);
    QComboBox& listed = Control<QComboBox>(kDriveCombo);
    ASSERT_EQ(listed.count(), 2);
    // sda gets no line and uses up no letter, so D goes to sdb.
    EXPECT_EQ(listed.itemText(0), Q("D:\\"));  // sdb
    EXPECT_EQ(listed.itemText(1), Q("E:\\"));  // the image
}

TEST_F(Toolbox, WithoutADriveTheCardActionsDoNothing)
{
    CFormatDlg::Services services = Services();
    services.drives = [] { return platform::DriveTable::Scan("/nowhere", "/dev", ""); };
    CFormatDlg& dialog = OpenToolbox(services);
    EXPECT_EQ(Control<QComboBox>(kDriveCombo).count(), 0);
    // None of the five may ask a question, open the file choice, start a worker, close the toolbox
    // or show a message.
    for (const int32_t id : {kFormatCard, kFwUpload, kUpload120, kUpload125, kSpeedTest})
        Click(id);
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(fileTitles.empty());
    EXPECT_FALSE(dialog.Busy());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(m_notices.Notices().empty());
}

// ---- program options --------------------------------------------------------------

TEST_F(Toolbox, MapProviderGoesToTheWindowAndTheSettingsFile)
{
    OpenToolbox();
    Control<QComboBox>(kMapCombo).setCurrentIndex(1);
    Click(kMapApply);
    EXPECT_EQ(m_host->mapProviders, std::vector<int>{1});
    EXPECT_EQ(SettingsText(kMapSelectKey), "1");
    Control<QComboBox>(kMapCombo).setCurrentIndex(0);
    Click(kMapApply);
    EXPECT_EQ(m_host->mapProviders, (std::vector<int>{1, 0}));
    EXPECT_EQ(SettingsText(kMapSelectKey), "0");
}

TEST_F(Toolbox, LanguageChoiceRelabelsEveryOpenWindow)
{
    // This label is no part of the toolbox and changes only through the callback registered for
    // it. Text 433 is also the one on the format button, so both must end up with the same German
    // words.
    QLabel other;
    WhenUiLanguageChanges(&other, [&] { other.setText(QString::fromStdString(LoadUiString(433))); });
    {
        // The label is destroyed at the end of this block, before the language changes. Its
        // callback must go with it, as it would otherwise run for a window that no longer exists.
        QLabel gone;
        WhenUiLanguageChanges(&gone, [&] { ADD_FAILURE() << "a window that has gone is relabelled"; });
    }
    CFormatDlg& dialog = OpenToolbox();
    Pick(kLanguageCombo, Q("Deutsch(Deutschland)"));
    Click(kLanguageApply);
    EXPECT_EQ(GetUiLanguage(), 1031);
    EXPECT_EQ(dialog.windowTitle(), Q("Werkzeuge"));
    EXPECT_EQ(Control<QPushButton>(kFormatCard).text(), Q("Karte formatieren"));
    EXPECT_EQ(Control<QComboBox>(kMapCombo).itemText(0), Q("Google Maps"));
    EXPECT_EQ(other.text(), Q("Karte formatieren"));
    EXPECT_EQ(m_host->reloads, 1);
    EXPECT_EQ(SettingsText(kLanguageIdKey), "1031");

    // A language of no listed row becomes English when the toolbox opens.
    SetUiLanguage(1);
    OpenToolbox();
    EXPECT_EQ(GetUiLanguage(), 1033);
    EXPECT_EQ(Control<QComboBox>(kLanguageCombo).currentText(), Q("English"));
    // The second OpenToolbox() destroyed what `dialog` refers to, so the title is read through
    // m_dialog.
    EXPECT_EQ(m_dialog->windowTitle(), Q("ToolBox"));
}

TEST_F(Toolbox, AboutAndTheRepairCommandGoToTheWindow)
{
    OpenToolbox();
    Click(kAbout);
    EXPECT_EQ(m_host->aboutBoxes, 1);
    // The save has to run between the two repair switches; the host puts all three calls into one
    // list so that their order can be checked.
    RunRepair(*m_host);
    EXPECT_EQ(m_host->calls, (std::vector<std::string>{"repair on", "save", "repair off"}));
}

// ---- password ---------------------------------------------------------------------

TEST_F(Toolbox, PasswordChangeAndCheck)
{
    testsupport::TestCard card;
    ASSERT_TRUE(card.Ready()) << card.Why();
    const std::string drive = Root(card.Letter());
    OpenToolbox();

    ChangePassword("", "geheim", "geheim");
    EXPECT_EQ(m_notices.Texts(), std::vector<std::string>{"Password setting finished !!"});
    EXPECT_TRUE(Control<QLineEdit>(kOldPassword).text().isEmpty());
    EXPECT_TRUE(Control<QLineEdit>(kNewPassword).text().isEmpty());
    EXPECT_TRUE(Control<QLineEdit>(kConfirmPassword).text().isEmpty());
    // The card is asked as well as the message: the new password is accepted, and the empty one,
    // which was right before, no longer is. Opening the card with a wrong password gives -99.
    EXPECT_TRUE(CheckCardPassword(m_ctrl, drive, u"geheim"));
    EXPECT_FALSE(CheckCardPassword(m_ctrl, drive, u""));
    EXPECT_EQ(ZR_OpenCard(drive.c_str(), u"falsch"), -99);

    // Each row has one thing wrong: a differing confirmation with the right old password, a wrong
    // old password with matching new ones, then an empty old password. `geheim` must stay valid
    // after each, so a refused change leaves the card alone and the rows do not depend on their
    // order.
    const std::pair<std::array<const char*, 3>, const char*> cases[] = {
        {{"geheim", "neu", "anders"}, "The new password and the confirm password are different !!"},
        {{"falsch", "neu", "neu"}, "The old password is not correct !!"},
        {{"", "neu", "neu"}, "Please enter the old password!!"},
    };
    for (const auto& [typed, message] : cases) {
        m_notices.Clear();
        ChangePassword(typed[0], typed[1], typed[2]);
        EXPECT_EQ(m_notices.Texts(), std::vector<std::string>{message}) << typed[0];
        EXPECT_TRUE(CheckCardPassword(m_ctrl, drive, u"geheim")) << typed[0];
    }
    m_notices.Clear();
    // An empty new password removes the protection; from then on the check accepts a password that
    // was never set.
    ChangePassword("geheim", "", "");
    EXPECT_EQ(m_notices.Texts(), std::vector<std::string>{"Password setting finished !!"});
    EXPECT_TRUE(CheckCardPassword(m_ctrl, drive, u"irgendwas"));  // no password any more
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(SettingsText(kMapEnableKey), "0");  // the save step ran
}

// ---- firmware ---------------------------------------------------------------------

struct SlotCase {
    const char* name;
    int32_t button;
    size_t size;
    uint32_t word688632;
    // Byte offset of the slot on the card: 0x7800000 is 120 MiB, 0x7D00000 is 125 MiB.
    int64_t slot;
};

// googletest finds this overload and names the case in its output; without it the raw bytes of the
// struct would be printed.
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class ToolboxFirmware : public Toolbox, public testing::WithParamInterface<SlotCase> {};

TEST_P(ToolboxFirmware, UploadWritesTheImageIntoItsSlot)
{
    const SlotCase& c = GetParam();
    testsupport::TestCard card;
    ASSERT_TRUE(card.Ready()) << card.Why();
    const std::vector<uint8_t> image = MakeFirmware(c.size, c.word688632);
    firmwareFile = WriteFile("fw.bin", image);
    ::chmod(firmwareFile.c_str(), 0444);
    CloseWatch watch(firmwareFile);
    CFormatDlg& dialog = OpenToolbox();
    Click(c.button);
    watch.Collect();
    EXPECT_GT(watch.readOnly, 0);
    EXPECT_EQ(watch.writable, 0) << "the firmware file is opened for reading only";

    EXPECT_EQ(questions, std::vector<uint32_t>{311});
    EXPECT_EQ(fileTitles, std::vector<std::string>{"Please select the BIN (.bin) file."});
    EXPECT_EQ(m_notices.Texts(), std::vector<std::string>{"Firmware upload finished !!"});
    EXPECT_FALSE(dialog.isVisible());  // an upload closes the toolbox
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The list was empty before; the upload leaves the drive it wrote to as its one entry.
    ASSERT_EQ(m_host->cardNames.size(), 1u);
    EXPECT_EQ(FixedText(m_host->cardNames[0].name), QString::fromStdString(Root(card.Letter())).toStdU16String());

    // The image is padded to whole sectors: 700,001 bytes become 1368 sectors or 700,416 bytes,
    // while 655,360 is already 1280 sectors and stays as it is.
    const size_t padded = (c.size + 511) / 512 * 512;
    // One header sector comes before the padded image. It begins with two 32-bit words, the sum of
    // the image and its padded length in bytes.
    const std::vector<uint8_t> slot = card.Bytes(c.slot, 512 + padded);
    uint32_t header[2];
    std::memcpy(header, slot.data(), sizeof header);
    EXPECT_EQ(header[0], WholeSum(image));
    EXPECT_EQ(header[1], padded);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), slot.begin() + 512));
    // For 700,001 bytes this covers 415 bytes of padding; for 655,360 the range is empty and the
    // check holds by itself.
    EXPECT_TRUE(std::all_of(slot.begin() + 512 + std::ptrdiff_t(c.size), slot.end(), [](uint8_t b) { return b == 0; }));
}

// In the first two rows the image chooses: 655,360 bytes end before the word at 688,632 and go to
// 125 MiB, 700,001 bytes with a 1 there go to 120 MiB. In the last two the button names the slot,
// and Slot120 takes an image whose word is 0. The 1 of Slot125 is never stored, as 655,361 bytes
// are too short for it. The odd sizes exercise the padding and the lone last byte.
INSTANTIATE_TEST_SUITE_P(Slots, ToolboxFirmware,
                         testing::Values(SlotCase{"SmallImageChoosesSlot125", kFwUpload, 655360, 0, 0x7D00000},
                                         SlotCase{"LargeImageChoosesSlot120", kFwUpload, 700001, 1, 0x7800000},
                                         SlotCase{"Slot120", kUpload120, 700001, 0, 0x7800000},
                                         SlotCase{"Slot125", kUpload125, 655361, 1, 0x7D00000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Toolbox, FirmwareRefusalsWriteNothing)
{
    testsupport::TestCard card;
    ASSERT_TRUE(card.Ready()) << card.Why();
    // The 8 MiB from 120 to 128 MiB take in the start of both slots, so a write to either one is
    // noticed at the end.
    const std::vector<uint8_t> before = card.Bytes(0x7800000, 0x800000);

    // Too short for a firmware: refused before the card is asked.
    firmwareFile = WriteFile("short.bin", std::vector<uint8_t>(655359, 1));
    CFormatDlg& dialog = OpenToolbox();
    Click(kFwUpload);
    EXPECT_EQ(m_notices.Texts(), std::vector<std::string>{"This is not a valid file !!"});
    EXPECT_TRUE(dialog.isVisible());

    // No: nothing at all; cancelling the file choice: nothing either.
    m_notices.Clear();
    // The toolbox asks through callbacks that read these members at that moment, so they can
    // change while it is open. An empty path is what the replaced file choice returns for a
    // cancel.
    answerYes = false;
    Click(kUpload120);
    answerYes = true;
    firmwareFile.clear();
    Click(kUpload125);
    EXPECT_TRUE(m_notices.Notices().empty());
    EXPECT_TRUE(dialog.isVisible());

    // The right size, the wrong body sum: the card refuses it.
    std::vector<uint8_t> image = MakeFirmware(655360);
    // Flips one bit of the stored sum and leaves the body alone, so the size is right and only the
    // sum can give the file away.
    image[4092] ^= 1;
    firmwareFile = WriteFile("bad.bin", image);
    Click(kUpload120);
    EXPECT_EQ(m_notices.Texts(), std::vector<std::string>{"This is not a valid file !!"});
    // Unlike the short file, this one gets as far as the card, and the toolbox then closes even
    // though the upload failed.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(card.Bytes(0x7800000, 0x800000), before);
}

// ---- what each failure of a card says ------------------------------------------------

struct FailureCase {
    const char* name;
    uint64_t bytes;  // a blank card of this size
    int32_t button;
    std::vector<std::string> messages;  // "%c" stands for the drive letter
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ToolboxFailure : public Toolbox, public testing::WithParamInterface<FailureCase> {};

TEST_P(ToolboxFailure, ShowsItsMessage)
{
    const FailureCase& c = GetParam();
    testsupport::BlankCard card(c.bytes);
    ASSERT_TRUE(card.Ready()) << card.Why();
    // A firmware with a right size and sum, so that the message comes from the card and not from
    // the file.
    firmwareFile = WriteFile("fw.bin", MakeFirmware(655360));
    CFormatDlg& dialog = OpenToolbox();
    if (c.button == kSetPassword)
        ChangePassword("", "neu", "neu");
    else
        Click(c.button);
    // An action may run on a worker, whose messages are complete only when it has ended; otherwise
    // this returns after one round of events.
    ASSERT_TRUE(WaitUntilIdle());
    std::vector<std::string> expected;
    for (std::string m : c.messages) {
        // Puts one copy of the letter in place of the two characters of %c. `m` is a copy, since
        // the parameter itself is const.
        if (const size_t at = m.find("%c"); at != std::string::npos)
            m.replace(at, 2, 1, card.Letter());
        expected.push_back(m);
    }
    EXPECT_EQ(m_notices.Texts(), expected);
    for (const Notice& n : m_notices.Notices())
        EXPECT_NE(n.icon, Icon::kInformation) << n.text;
    EXPECT_EQ(m_host->programCloses, c.button == kFormatCard ? 1 : 0);  // a format always ends the program
    if (c.button == kSpeedTest) {
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_FALSE(Control(kProgress).isVisible());
    }
}

const char* const kCheckDisk = "Please make sure your disk is %c:\\ .";

// The size picks the failure: at 4 GiB the missing format is reported, while 2 GiB is refused as
// too small. Formatting the 2 GiB card shows two messages, the one on capacity and then the one on
// the lock; the 64 GiB card gives only the second.
INSTANTIATE_TEST_SUITE_P(
    Codes, ToolboxFailure,
    testing::Values(
        FailureCase{"FirmwareNotFormatted", 4 * kGiB, kFwUpload, {"Disk not formatted !!"}},
        FailureCase{"FirmwareCardTooSmall", 2 * kGiB, kUpload120, {kCheckDisk}},
        FailureCase{"PasswordNotFormatted", 4 * kGiB, kSetPassword, {"Disk not formatted !!"}},
        FailureCase{"PasswordCardTooSmall", 2 * kGiB, kSetPassword, {kCheckDisk}},
        FailureCase{"SpeedTestCardTooSmall", 2 * kGiB, kSpeedTest, {kCheckDisk}},
        FailureCase{"FormatCardTooSmall",
                    2 * kGiB,
                    kFormatCard,
                    {"The card capacity can't be less than 2G !!", "Please make sure your SD Card is UNLocked !!"}},
        FailureCase{"FormatWithoutGeometry", 64 * kGiB, kFormatCard, {"Please make sure your SD Card is UNLocked !!"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Toolbox, SettingsFileThatCannotBeWrittenStopsTheCardActions)
{
    testsupport::TestCard card;
    ASSERT_TRUE(card.Ready()) << card.Why();
    // A folder where the file should be: no write goes through, not even root's.
    const fs::path blocked = m_dir / "blocked";
    fs::create_directories(blocked);
    // Has to come before OpenToolbox(), which hands the current host to the dialog.
    m_host = std::make_unique<FakeHost>(m_ctrl, blocked.string());
    OpenToolbox();
    ChangePassword("", "neu", "neu");
    Click(kFormatCard);
    Click(kUpload120);
    // One message for each of the three presses. They land in the host's list because the settings
    // report through their own prompts and not through the notice handler.
    EXPECT_EQ(m_host->settingsBoxes,
              std::vector<std::string>(3, "Setting failed. Please make sure your SD Card is UNLocked !!"));
    EXPECT_TRUE(questions.empty());
    // The empty password is still accepted, so the change to `neu` never reached the card.
    EXPECT_TRUE(CheckCardPassword(m_ctrl, Root(card.Letter()), u""));
}

namespace {

// Every visible text within the room its control has for it.
void ExpectTextsFit(const QWidget& dialog, const char* language)
{
    for (QWidget* control : ControlChildren(dialog)) {
        QString text;
        // TextRoom also fills in `text`; a control with a negative room is not measured, nor is a
        // hidden or empty one.
        const int room = TextRoom(*control, text);
        if (!control->isVisible() || room < 0 || text.isEmpty())
            continue;
        // Measured in the control's current font, so a control that was given a smaller size is
        // judged by that size.
        EXPECT_LE(control->fontMetrics().horizontalAdvance(text), room)
            << language << ": " << text.toStdString() << " in control " << ControlId(control).value_or(0);
    }
}

}  // namespace

// Opened in each language, and relabelled by a choice in the open toolbox.
TEST_F(Toolbox, EveryTextFitsItsControlInEveryLanguage)
{
    for (const LANG_ENTRY& row : g_LangTable) {
        if (!row.listed)
            continue;
        SetUiLanguage(row.langId);
        CFormatDlg& opened = OpenToolbox();
        ExpectTextsFit(opened, row.name);
        const QString shots = QStringLiteral(ZRPLAY_SHOT_DIR);
        QDir().mkpath(shots);
        opened.grab().save(shots + QStringLiteral("/toolbox-%1.png").arg(row.langId));
    }
    for (const LANG_ENTRY& row : g_LangTable) {
        if (!row.listed)
            continue;
        // Each round starts from English, so a result does not depend on the language tried before
        // it.
        SetUiLanguage(kLangEnglish);
        CFormatDlg& dialog = OpenToolbox();
        Pick(kLanguageCombo, QString::fromUtf8(row.name));
        ExpectTextsFit(dialog, row.name);  // picked, not yet applied
        Click(kLanguageApply);
        // Stops here if the choice led to another language, since the texts measured next would be
        // the wrong ones.
        ASSERT_EQ(GetUiLanguage(), row.langId);
        ExpectTextsFit(dialog, row.name);
    }

    // English needs no smaller size; after another language it has its sizes back.
    SetUiLanguage(kLangEnglish);
    CFormatDlg& dialog = OpenToolbox();
    const auto sizes = [&] {
        std::map<int32_t, double> out;
        for (QWidget* control : ControlChildren(dialog)) {
            const QFont f = control->font();
            // pointSizeF() is -1 for a font whose size was set in pixels, and the pixel size is
            // taken then. Controls without an id share the key 0, where the last one stays.
            out[ControlId(control).value_or(0)] = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize();
        }
        return out;
    };
    const std::map<int32_t, double> english = sizes();
    // The first entry serves as the measure: one common size means that no control was shrunk to
    // fit English.
    for (const auto& [id, size] : english)
        EXPECT_EQ(size, english.begin()->second) << "control " << id << " made smaller";
    Pick(kLanguageCombo, Q("русский"));
    Click(kLanguageApply);
    // Russian must have changed at least one size, or the return to English below would prove
    // nothing.
    EXPECT_NE(sizes(), english);
    Pick(kLanguageCombo, Q("English"));
    Click(kLanguageApply);
    EXPECT_EQ(sizes(), english);
}
