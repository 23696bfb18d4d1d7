// The main window over the real engine on the offscreen platform: the card the
// start-up search finds, a card with a password through OPEN, a read-only
// card, dropped folders and files, a list longer than the clip table, a card
// pulled out, and the window's end with its threads and settings.
// The card's headers come before Qt's, whose "slots" keyword would hit a
// member of that name.
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "support/AviBuilder.h"
#include "support/BlankCard.h"
#include "support/JpegMaker.h"
#include "support/PrivateStateHome.h"
#include "support/ReadOnlyDrive.h"
#include "support/TestCard.h"

#include "app/dialogs/CAboutDlg.h"
#include "app/dialogs/CSourcegetDlg.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/templates/DialogIds.h"
#include "app/main/CZRPLAYDlg.h"
#include "app/settings/SettingsPrompts.h"
#include "app/views/CColorCStatic.h"
#include "controls/CColorListCtrl.h"
#include "controls/CVxSkinButton.h"
#include "controls/grid/CGridCtrl.h"
#include "platform/OwnerMessages.h"
#include "platform/UserNotice.h"
#include "platform/qt/OwnerMessageEvent.h"
#include "platform/qt/QtOsdCanvas.h"
#include "playback/ZR.h"
#include "storage/ZRAVICodec.h"
#include "strings/UiLanguage.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "VideoViewSupport.h"
#include "support/AppTestSupport.h"

using namespace app;
namespace fs = std::filesystem;

namespace {

using apptest::ServeUntil;
using apptest::WriteSlot;

using videoview_test::ServeUntil;

// The condition is never true, so messages are served for the whole time given.
void Serve(int ms)
{
    ServeUntil([] { return false; }, ms);
}

// Collects notices from its construction to its destruction. The handler points at this object, so
// the destructor must remove it. As a member of the fixture it exists before a test makes its
// window and outlives that window.
class NoticeRecorder {
public:
    NoticeRecorder()
    {
        platform::SetNoticeHandler(
            [this](const std::string& text, const std::string&, platform::NoticeIcon) { texts.push_back(text); });
    }
    ~NoticeRecorder() { platform::SetNoticeHandler({}); }
    std::vector<std::string> texts;
};

// A view that counts the pictures the engine draws into it.
class CountingView : public CColorCStatic {
public:
    using CColorCStatic::CColorCStatic;
    // Counts the call and then lets the base class draw as usual, so a test can both wait for
    // frames and look at the picture.
    bool Present(const platform::Surface& s, const platform::Rect& src, const platform::Rect& dest,
                 bool rotate180) override
    {
        ++presents;
        return CColorCStatic::Present(s, src, dest, rotate180);
    }
    // Atomic, so that the count can be raised on one thread while the test reads it on another.
    std::atomic<int> presents{0};
};

std::string Root(char letter) { return std::string(1, letter) + ":\\"; }

// The source dialog as the user fills it: the card with `password`, or the
// folder `folder` when one is given.
struct SourceChoice {
    std::u16string password;
    std::string folder;
    // How often OPEN has run the dialog.
    int runs = 0;
};

// The main window on a large offscreen screen, set up (which runs the
// start-up search) and shown.
class Window {
public:
    // `choice` must outlive the window: the callback keeps the pointer and reads it at each OPEN,
    // so a test can change the password between two attempts. Without it the default source dialog
    // stays in place.
    explicit Window(SourceChoice* choice = nullptr, bool setUp = true)
    {
        SetUiLanguage(1033);
        MainWindowParts parts = DefaultMainWindowParts();
        // Replaces every video view with a CountingView, which is what makes the cast in View()
        // valid.
        parts.videoView = [](QWidget* parent, int) -> QWidget* { return new CountingView(parent); };
        if (choice)
            parts.sourceDialog = [choice](CZRPLAYDlg& owner, SourceSelection& s, ControllerSlots& slots) {
                ++choice->runs;
                // Uses the real dialog without showing it: its own handlers are called in the
                // order a user would cause them, and its result goes back to the window as if it
                // had been run.
                CSourcegetDlg dialog(s, slots, CSourcegetDlg::DefaultServices(owner.Settings()), &owner);
                dialog.OnInitDialog();
                if (choice->folder.empty()) {
                    FindControl<QLineEdit>(dialog, source_id::kPassword)
                        ->setText(QString::fromStdU16String(choice->password));
                } else {
                    // Switches the dialog to a folder as the source before the folder's name is
                    // filled in.
                    dialog.OnPath();
                    FindControl<QLineEdit>(dialog, source_id::kFolderEdit)
                        ->setText(QString::fromStdString(choice->folder));
                }
                dialog.OnApply();
                return dialog.result();
            };
        const QRect screen(0, 0, 1920, 1080);
        // The size source is shared by all skin dialogs, so it is set before the window is made
        // and taken back in the destructor.
        controls::CVxSkinDialog::SetScreenSizeSource([screen] { return screen.size(); });
        dialog = std::make_unique<CZRPLAYDlg>(parts);
        dialog->Layout().SetScreen(screen);
        if (!setUp)
            return;  // DoModal sets it up
        // The start-up search runs in here. A test's card must therefore be written before its
        // Window is constructed.
        dialog->OnInitDialog();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    ~Window()
    {
        // The window goes first, so that it does not lose its screen size source while it still
        // exists.
        dialog.reset();
        controls::CVxSkinDialog::SetScreenSizeSource({});
    }

    CountingView& View() const { return *static_cast<CountingView*>(dialog->Control(kIdView1)); }
    controls::CColorListCtrl& List() const
    {
        return *static_cast<controls::CColorListCtrl*>(dialog->Control(kIdGroupList));
    }
    controls::CGridCtrl& Grid() const { return *static_cast<controls::CGridCtrl*>(dialog->Control(kIdGrid)); }
    std::string Cell(int row, int col) const { return Grid().GetItemText(row, col).toStdString(); }
    std::string ListText(int row, int col) const { return List().GetItemText(row, col).toStdString(); }

    // The engine's picture of the first frame is in the first view.
    bool ShowsAPicture() const
    {
        return ServeUntil([&] {
            // Samples every eighth pixel and ignores alpha. A 640 x 480 picture gives 80 * 60 =
            // 4800 samples, of which more than 20 must not be black. An empty picture gives none,
            // so the wait simply goes on.
            const QImage p = View().Picture();
            int lit = 0;
            for (int y = 4; y < p.height(); y += 8)
                for (int x = 4; x < p.width(); x += 8)
                    lit += (p.pixel(x, y) & 0xFFFFFF) != 0;
            return lit > 20;
        });
    }
    // The complete state without a source: no clips, no groups, empty grid lines, PLAY off and
    // OPEN on. It uses EXPECT throughout, so one failure still reports the others.
    void ExpectNoSource() const
    {
        EXPECT_EQ(dialog->LastClipIndex(), -1);
        EXPECT_TRUE(dialog->LoadStatus().empty());
        EXPECT_EQ(List().GetItemCount(), 0);
        EXPECT_EQ(Cell(1, 0), "") << "the grid's lines are empty";
        EXPECT_TRUE(dialog->UiState() == 2 || dialog->UiState() == 0) << "state 0 is state 2 with OPEN enabled";
        EXPECT_FALSE(dialog->Control(kIdPlay)->isEnabled());
        EXPECT_TRUE(dialog->Control(kIdOpen)->isEnabled());
    }

    std::unique_ptr<CZRPLAYDlg> dialog;
};

// One second at 5 frames per second, so recordings whose start times are one second apart follow
// each other without a gap.
zrcam::RecordingPlan Plan(ZrTime time, uint8_t group)
{
    zrcam::RecordingPlan plan;
    plan.width = 640;
    plan.height = 480;
    plan.seconds = 1;
    plan.fps = 5;
    plan.time = time;
    plan.group = group;
    return plan;
}

// Four recordings: two of one trip end to end, a locked one right after
// them (a group of its own), and one of another trip.
zrcam::CardImageOptions FourRecordings()
{
    zrcam::CardImageOptions o;
    o.bytes = 3ull << 30;
    o.lockFlags[2] = 0x08;  // slot 3
    return o;
}

void WriteFour(testsupport::TestCard& card)
{
    WriteSlot(card, 1, Plan({24, 5, 17, 8, 30, 0}, 1));
    WriteSlot(card, 2, Plan({24, 5, 17, 8, 30, 1}, 1));
    // Has the same group number as slots 1 and 2 and starts right where slot 2 ends, so nothing
    // but its lock flag can separate it from them.
    WriteSlot(card, 3, Plan({24, 5, 17, 8, 30, 2}, 1));
    WriteSlot(card, 4, Plan({24, 5, 17, 9, 0, 0}, 2));
}

// An AVI recording on a disk with its recording-info record.
void WriteAvi(const std::string& path, ZrTime time)
{
    // Static, so the picture is encoded once and shared by all the files the tests write.
    static const std::vector<uint8_t> jpeg = test::MakeCameraPattern(64, 48, false);
    const MediaVideoFormat video{kCodecMjpeg, 64, 48, 0};
    const AviStreamDesc desc{FourCC("MJPG"), FourCC("MJPG"), 3};
    const MediaAudioFormat audio{3, 16160};
    ZRAVICodec w;
    ASSERT_EQ(w.AVIEnc::Open(path.c_str(), &video, &desc, 5, &audio), 0);
    MediaFrame f{};
    // The frame's data pointer is not const, hence the cast; the pattern itself is meant to be
    // read and not changed.
    f.data = const_cast<uint8_t*>(jpeg.data());
    f.dataSize = uint32_t(jpeg.size());
    std::vector<uint8_t> sound(8192, 0);
    MediaPacket p{};
    p.payload = sound.data();
    p.payloadSize = uint32_t(sound.size());
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(w.WriteVideo(&f), 0);
    ASSERT_EQ(w.WriteAudio(&p), 0);
    ASSERT_EQ(w.Finish(), 0);
    // The record is written after Finish and before Close. Its 5 frames at 5 per second match the
    // loop above and give a length of one second, so files one second apart join into one group.
    ZRAviHeader info{};
    // Copies four characters without the terminating zero, as the tag is a fixed field and not a
    // string.
    std::memcpy(info.tag, "0400", 4);
    info.resolution = 2;
    info.fps = 5;
    info.time = time;
    info.totalFrames = 5;
    ASSERT_EQ(w.WriteRecordInfo(info), 0);
    ASSERT_EQ(w.AVIEnc::Close(), 0);
}

std::string FreshFolder(const std::string& name)
{
    const fs::path dir = fs::path(testing::TempDir()) / ("mainwindow-" + name);
    // Files left by an earlier run would be listed as further recordings.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// Plays through a drag as Qt delivers it: the enter event has to be accepted before the drop is
// sent. sendEvent returns after the handlers have run, so the mime data can live on the stack.
void Drop(QWidget& target, const std::vector<std::string>& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& p : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
    data.setUrls(urls);
    const QPointF at(target.width() / 2.0, target.height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
}

// The process's threads by id and name.
std::set<std::string> ThreadIds()
{
    // On Linux each entry of this directory is one thread of the process, named by its id. An
    // element looks like "812 worker"; the name is kept for the filter and the failure message of
    // the closing test.
    std::set<std::string> ids;
    for (const auto& e : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(e.path() / "comm");
        std::string name;
        if (std::getline(comm, name))  // a thread that has just ended has none
            ids.insert(e.path().filename().string() + " " + name);
    }
    return ids;
}

// Starts without any card. Each test makes the sources it needs, and `notices` records what the
// window tells the user meanwhile.
class MainWindowSources : public testing::Test {
protected:
    void SetUp() override
    {
        zrtest::PrivateStateHome();
        platform::QtOsdCanvas::Install();
    }
    NoticeRecorder notices;
};

// ---- the start-up card ---------------------------------------------------------------

TEST_F(MainWindowSources, StartUpOpensTheCardListsItsGroupsAndShowsTheFirstFrame)
{
    testsupport::TestCard card(FourRecordings());
    ASSERT_TRUE(card.Ready()) << card.Why();
    WriteFour(card);
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    // The index counts from 0, so 3 means four recordings.
    ASSERT_EQ(d.LastClipIndex(), 3) << "found without OPEN";
    EXPECT_EQ(d.LoadStatus(), "Working");
    EXPECT_EQ(d.Source().kind, 'C');

    // One row per group: the locked recording begins its own.
    ASSERT_EQ(w.List().GetItemCount(), 3);
    // The first row adds up the two recordings of one second each, hence 00:00:02. Five columns in
    // three rows are compared as text.
    const std::vector<std::vector<std::string>> rows = {
        {"001", "VGA", "2024/05/17 08:30:00", "00:00:02", "0 MB"},
        {"002 -Locked", "VGA", "2024/05/17 08:30:02", "00:00:01", "0 MB"},
        {"003", "VGA", "2024/05/17 09:00:00", "00:00:01", "0 MB"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(w.ListText(r, c), rows[r][c]) << r << "/" << c;
    EXPECT_EQ(w.List().GetItemImage(1), 1) << "the padlock from the lock bits";
    EXPECT_EQ(w.List().GetItemImage(0), 0);

    // One timeline line per recording under the heading, the rest empty.
    EXPECT_EQ(w.Cell(0, 0), "ID");
    EXPECT_EQ(w.Cell(0, 1), "Date/Time");
    // A line's label is its group and its number within the group. The locked recording starts G2,
    // which moves the last trip on to G3.
    const char* ids[] = {"G1-1", "G1-2", "G2-1", "G3-1"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.Cell(i + 1, 0), ids[i]);
    EXPECT_EQ(w.Cell(1, 1), "        2024/05/17  08:30:00 ");
    EXPECT_EQ(w.Cell(3, 1), " 2024/05/17  08:30:02 ") << "a locked line has no indent";
    EXPECT_EQ(w.Grid().GetCell(3, 1)->GetImage(), 4) << "event lock";
    // The heading and four recordings take rows 0 to 4, so more than five rows are needed for row
    // 5 to exist and be empty.
    EXPECT_GT(w.Grid().GetRowCount(), 5);
    EXPECT_EQ(w.Cell(5, 0), "");
    EXPECT_EQ(w.Grid().GetFocusCell().row, 1);
    EXPECT_EQ(d.SelectedGroup(), 0);
    EXPECT_EQ(d.CurrentClip(), 1);

    // The first recording is open, stopped on its first frame.
    ASSERT_TRUE(w.ShowsAPicture());
    EXPECT_TRUE(ZR_IsOpen(d.Player()));
    EXPECT_FALSE(ZR_IsPlaying(d.Player()));
    EXPECT_EQ(d.NotPlaying(), 1);
    EXPECT_EQ(d.Control(kIdPlay)->toolTip(), QStringLiteral("Play"));
    EXPECT_TRUE(d.Control(kIdPlay)->isEnabled());
    EXPECT_FALSE(d.Control(kIdChannel1)->isEnabled()) << "one camera";
    // The computer's offset now, in whole hours.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC, and the division drops any part of an hour: 19800
    // seconds, or 5:30 hours, gives 5.
    EXPECT_EQ(d.CardTimeZone(), local.tm_gmtoff / 3600);
    EXPECT_TRUE(notices.texts.empty());
    videoview_test::SaveShot(d.grab().toImage(), "MainWindowStartUpCard.png");
}

TEST_F(MainWindowSources, ACardWithAPasswordIsPassedOverAtStartAndOpensThroughOpenWithItsPassword)
{
    testsupport::TestCard card(FourRecordings());
    ASSERT_TRUE(card.Ready()) << card.Why();
    WriteFour(card);
    {
        // Sets the password through a controller of its own, which is destroyed before the window
        // starts its search.
        ZRCtrl* ctrl = ZR_CreateCtrl();
        ASSERT_EQ(ZR_SetPassword(ctrl, Root(card.Letter()).c_str(), u"", u"secret"), 0);
        ZR_DestroyCtrl(ctrl);
    }
    SourceChoice choice;
    Window w(&choice);
    CZRPLAYDlg& d = *w.dialog;
    // The search meets the locked card without having a password for it, so it leaves the window
    // without a source and raises no message.
    w.ExpectNoSource();
    EXPECT_TRUE(notices.texts.empty()) << "passed over silently";

    choice.password = u"wrong";
    d.OnBnClickedOpen();
    EXPECT_EQ(choice.runs, 1);
    EXPECT_TRUE(d.Source().cardNeedsPassword) << "the dialog offers the password field";
    ASSERT_EQ(notices.texts.size(), 1u);
    EXPECT_EQ(notices.texts[0], LoadUiString(321));
    w.ExpectNoSource();

    // The window reads this through its pointer at the next OPEN. The notice count must stay at 1,
    // since the right password adds no message.
    choice.password = u"secret";
    d.OnBnClickedOpen();
    EXPECT_EQ(notices.texts.size(), 1u);
    EXPECT_EQ(d.LastClipIndex(), 3);
    EXPECT_EQ(d.UiState(), 8);
    EXPECT_TRUE(d.Control(kIdPlay)->isEnabled());
    EXPECT_TRUE(w.ShowsAPicture());
}

TEST_F(MainWindowSources, AReadOnlyCardListsAndPlays)
{
    testsupport::TestCard card(FourRecordings());
    ASSERT_TRUE(card.Ready()) << card.Why();
    WriteFour(card);
    // Made after the recordings are written, because it takes over the finished image. Being
    // declared after the card, it is also destroyed before it.
    testsupport::ReadOnlyDrive drive(card.ImagePath(), testsupport::ReadOnlyKind::kImageFile);
    ASSERT_TRUE(drive.Ready()) << drive.Why();
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    // Opening a card normally sets its time zone, as the start-up test shows. Here that write
    // fails, and the recordings must be listed all the same.
    EXPECT_EQ(d.CardTimeZone(), CDiskSystem::kZoneFailed) << "nothing can be written";
    ASSERT_TRUE(w.ShowsAPicture());
    // Asks for at least three more pictures than were drawn before playback, so a single redraw of
    // the first frame does not count as playing.
    const int before = w.View().presents.load();
    ZR_Play(d.Player());
    EXPECT_TRUE(ServeUntil([&] { return w.View().presents.load() > before + 2; })) << "frames follow";
    // Run as root, the drive drops the test's user, who then cannot write the
    // settings file either: that message is the settings', not the card's.
    for (const std::string& text : notices.texts)
        EXPECT_EQ(text, LoadUiString(kSettingFailedText));
}

TEST_F(MainWindowSources, ADriveThatIsNoCameraCardShowsItsMessageAndIsNotWritten)
{
    testsupport::BlankCard blank(3ull << 30);
    ASSERT_TRUE(blank.Ready()) << blank.Why();
    SourceChoice choice;
    Window w(&choice);
    w.ExpectNoSource();
    EXPECT_TRUE(notices.texts.empty());
    // The same drive that the start-up search passed over without a word is now the user's own
    // choice, so this time a message is due.
    w.dialog->OnBnClickedOpen();
    ASSERT_EQ(notices.texts.size(), 1u);
    EXPECT_EQ(notices.texts[0], LoadUiString(301));
    w.ExpectNoSource();
    // The image still has no blocks allocated on disk, which shows that nothing was written to it.
    EXPECT_EQ(blank.AllocatedBlocks(), 0) << "no time zone for a card that did not open";
}

// ---- pulling the card ------------------------------------------------------------------

TEST_F(MainWindowSources, PullingTheCardReturnsTheWindowToNoSource)
{
    testsupport::TestCard card(FourRecordings());
    ASSERT_TRUE(card.Ready()) << card.Why();
    WriteFour(card);
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    ASSERT_TRUE(w.ShowsAPicture());
    // Renaming the image takes its path away while the window is using it, which stands for
    // pulling the card.
    fs::rename(card.ImagePath(), card.ImagePath() + ".gone");
    EXPECT_TRUE(ServeUntil([&] { return d.LastClipIndex() == -1; })) << "the watchdog notices";
    w.ExpectNoSource();
    EXPECT_FALSE(ZR_IsOpen(d.Player()));

    // More of the same, and a stale clip change, all at once: each is served once.
    for (uint32_t m : {WM_SOURCE_CLOSED, WM_PLAY_NEXT, WM_SOURCE_CLOSED})
        QCoreApplication::postEvent(&d, new platform::OwnerMessageEvent(platform::OwnerEvent{m, 0, 2, {}}));
    // Serves the posted messages in order. Index 2 was valid while the card had four recordings
    // but now points into an empty table, so the clip change must do nothing.
    Serve(200);
    w.ExpectNoSource();
    EXPECT_TRUE(notices.texts.empty());
    // Gives the image its old name back, so that the card object ends with its file where it
    // expects it.
    fs::rename(card.ImagePath() + ".gone", card.ImagePath());
}

// ---- dropped paths and folders -----------------------------------------------------------

TEST_F(MainWindowSources, DroppedPathsAreListedWithoutTheSourceDialog)
{
    const std::string folder = FreshFolder("drop");
    const std::string more = FreshFolder("drop-more");
    WriteAvi(folder + "/a.avi", {24, 5, 17, 8, 30, 0});
    WriteAvi(folder + "/b.avi", {24, 5, 17, 8, 30, 1});
    WriteAvi(more + "/c.avi", {24, 5, 17, 10, 0, 0});
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    w.ExpectNoSource();

    // A folder alone: its recordings.
    Drop(d, {folder});
    // Dropped paths give the kind 'L', where a camera card gives 'C'.
    EXPECT_EQ(d.Source().kind, 'L');
    ASSERT_EQ(d.LastClipIndex(), 1);
    ASSERT_EQ(w.List().GetItemCount(), 1);
    EXPECT_EQ(w.ListText(0, 2), "2024/05/17 08:30:00");
    EXPECT_EQ(w.ListText(0, 3), "00:00:02");
    EXPECT_EQ(w.Cell(2, 0), "G1-2");
    EXPECT_EQ(d.UiState(), 8);
    EXPECT_TRUE(d.Control(kIdPlay)->isEnabled());
    EXPECT_TRUE(w.ShowsAPicture());

    // Several paths at once go into the list in drop order; the engine takes
    // the files among them (a folder among files is no file).
    const std::vector<std::string> paths{folder, more + "/c.avi", folder + "/b.avi"};
    Drop(d, paths);
    // The source keeps all three paths as dropped, including the folder, although just two
    // recordings come out of them.
    EXPECT_EQ(d.Source().pathList, paths);
    ASSERT_EQ(d.LastClipIndex(), 1);
    // b.avi was dropped after c.avi but is listed first: the recordings are ordered by time. They
    // lie an hour and a half apart, so each forms its own group.
    EXPECT_EQ(w.ListText(0, 2), "2024/05/17 08:30:01");
    EXPECT_EQ(w.ListText(1, 2), "2024/05/17 10:00:00");
    EXPECT_EQ(w.Cell(2, 0), "G2-1");
    EXPECT_TRUE(notices.texts.empty());

    // A folder without recordings says so and leaves no source.
    Drop(d, {FreshFolder("drop-empty")});
    // The two earlier drops raised no notice, so this is the first. The recordings listed before
    // must be gone as well.
    ASSERT_EQ(notices.texts.size(), 1u);
    EXPECT_EQ(notices.texts[0], LoadUiString(355));
    w.ExpectNoSource();
}

TEST_F(MainWindowSources, AFolderChosenInTheSourceDialogIsListed)
{
    const std::string folder = FreshFolder("chosen");
    WriteAvi(folder + "/a.avi", {24, 5, 17, 8, 30, 0});
    SourceChoice choice;
    // A folder that is not empty makes the callback take the folder branch and leave the password
    // alone.
    choice.folder = folder;
    Window w(&choice);
    w.dialog->OnBnClickedOpen();
    EXPECT_EQ(w.dialog->LastClipIndex(), 0);
    EXPECT_EQ(w.Cell(1, 0), "G1-1");
    EXPECT_TRUE(w.ShowsAPicture());
}

TEST_F(MainWindowSources, AListLongerThanTheClipTableIsCutWithAMessage)
{
    const std::string folder = FreshFolder("many");
    WriteAvi(folder + "/000.avi", {24, 5, 17, 8, 30, 0});
    // Together with 000.avi this makes 44 files more than the table holds. The last label, G1-256,
    // shows a capacity of 256, so there are 300 files and three digits are enough to number them.
    for (int i = 1; i < ClipTable::kCapacity + 44; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/%03d.avi", i);
        // Copies carry the same recording time and length, so all of them fall into one group.
        fs::copy_file(folder + "/000.avi", folder + name);
    }
    Window w;
    Drop(*w.dialog, {folder});
    ASSERT_EQ(notices.texts.size(), 1u);
    EXPECT_EQ(notices.texts[0], LoadUiString(358));
    EXPECT_EQ(w.dialog->LastClipIndex(), ClipTable::kCapacity - 1);
    // One row for each clip that was kept, plus the heading.
    EXPECT_EQ(w.Grid().GetRowCount(), ClipTable::kCapacity + 1);
    EXPECT_EQ(w.Cell(ClipTable::kCapacity, 0), "G1-256");
}

// ---- the end ------------------------------------------------------------------------------

TEST_F(MainWindowSources, ClosingTheWindowStopsEveryEngineThreadAndWritesTheSettings)
{
    // The variable must already be set here, because a path cannot be made from a null pointer.
    const fs::path ini = fs::path(std::getenv("ZRPLAY_CONFIG_DIR")) / "Default_Folder.ini";
    // With the old file gone, the settings read at the end must have been written by this run.
    fs::remove(ini);
    testsupport::TestCard card(FourRecordings());
    ASSERT_TRUE(card.Ready()) << card.Why();
    WriteFour(card);
    // Lets pending messages run before the threads are listed, since every thread that starts
    // after the list is taken counts as one of the window's.
    Serve(50);
    const std::set<std::string> before = ThreadIds();
    {
        // Built without the set-up, because DoModal does it. The inner block destroys the window
        // before the threads are counted again.
        Window w(nullptr, false);
        // DoModal does not return until the window closes, so the steps wait in a timer that fires
        // inside its event loop. The click on the close button at their end is what lets DoModal
        // return.
        QTimer::singleShot(0, w.dialog.get(), [&] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w.dialog.get()));
            EXPECT_TRUE(w.ShowsAPicture()) << w.View().presents.load();
            ZR_Play(w.dialog->Player());
            Serve(300);
            EXPECT_GT(ThreadIds().size(), before.size()) << "the player's and the watchdog's threads run";
            QTest::mouseClick(w.dialog->Control(kIdClose), Qt::LeftButton);
        });
        EXPECT_EQ(w.dialog->DoModal(), QDialog::Accepted);
        // Checked while the dialog object is still alive: the engine must be released by closing
        // and not just by the destructor.
        EXPECT_EQ(w.dialog->Player(), nullptr) << "the engine went with the window's end";
    }
    // Qt's own image workers idle in its pool until Qt lets them go.
    QThreadPool::globalInstance()->waitForDone();
    // Keeps the threads missing from the first list, leaving out Qt's pooled ones. Id and name are
    // compared together, so a thread that changed its name in between would count as new.
    std::set<std::string> left;
    for (const std::string& id : ThreadIds())
        if (!before.count(id) && id.find("Thread (pooled)") == std::string::npos)
            left.insert(id);
    // Joined into one string so that a failure names the threads that stayed.
    std::string names;
    for (const std::string& t : left)
        names += t + "; ";
    EXPECT_TRUE(left.empty()) << "outlived the window: " << names;
    // Read after the window is gone, when its settings must be on disk. One section each for the
    // map and the G-sensor and the language set in the Window constructor are looked for.
    std::ifstream file(ini);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[GoogleMap]"), std::string::npos) << text;
    EXPECT_NE(text.find("[GSensor]"), std::string::npos) << text;
    EXPECT_NE(text.find("LanguageID=1033"), std::string::npos) << text;
}

TEST_F(MainWindowSources, TheAboutBoxShowsTheVersionAndItsSecondLine)
{
    SetUiLanguage(1033);
    CAboutDlg about;
    ASSERT_TRUE(about.OnInitDialog());
    // Has to come before the checks on hidden controls: in Qt a child of a window that is not
    // shown counts as not visible, so they would pass for any control.
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About ZRPLAY"));
    EXPECT_EQ(FindControl<QLabel>(about, about_id::kVersion)->text(), QStringLiteral("V7 Urazoz Version 2.42 Release"));
    EXPECT_FALSE(FindControl<QLabel>(about, about_id::kSecondLine)->text().isEmpty());
    EXPECT_EQ(FindControl<QPushButton>(about, kIdOk)->text(), QStringLiteral("Ok"));
    EXPECT_FALSE(FindControl(about, about_id::kLink)->isVisible());
    EXPECT_FALSE(FindControl(about, about_id::kHidden1123)->isVisible());
    videoview_test::SaveShot(about.grab().toImage(), "AboutBox.png");
}

}  // namespace
