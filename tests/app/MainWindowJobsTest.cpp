// The main window's card jobs over the real engine on a zrcam card, driven by
// its buttons: ticked groups exported through SAVE (ffprobe reads the AVI files
// back), ticked groups deleted with the lists reloaded and the card unchanged
// elsewhere, the protection question before a locked group goes, and a job
// that fails leaving the window usable and the card as it was.
// The card's headers come before Qt's, whose "slots" keyword would hit a
// member of that name.
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "VideoViewSupport.h"
#include "support/Ffprobe.h"
#include "support/ImageDiff.h"
#include "support/PrivateStateHome.h"
#include "support/TestCard.h"

#include "app/dialogs/CBackUpDlg.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/templates/DialogIds.h"
#include "app/main/CZRPLAYDlg.h"
#include "app/views/VideoCommands.h"
#include "controls/CBitmapSlider.h"
#include "controls/CColorListCtrl.h"
#include "controls/CVxSkinButton.h"
#include "controls/grid/CGridCtrl.h"
#include "platform/OwnerMessages.h"
#include "platform/UserNotice.h"
#include "platform/qt/OwnerMessageEvent.h"
#include "platform/qt/QtOsdCanvas.h"
#include "playback/ZR.h"
#include "strings/UiLanguage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include "support/AppTestSupport.h"
#include "support/MainWindowOnScreen.h"

using namespace app;
namespace fs = std::filesystem;

namespace {

using apptest::ServeUntil;
using apptest::WriteSlot;

// Answers the OK/Cancel questions as they come, in order, and keeps their texts.
class QuestionAnswerer {
public:
    explicit QuestionAnswerer(std::deque<bool> answers) : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked.push_back(box->text().toStdString());
            const bool ok = !m_answers.empty() && m_answers.front();
            if (!m_answers.empty())
                m_answers.pop_front();
            box->button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
        });
        m_timer.start(20);
    }
    std::vector<std::string> asked;

private:
    std::deque<bool> m_answers;
    QTimer m_timer;
};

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

// Four recordings: two of one trip end to end, a locked one right after them
// (a group of its own), and one of another trip, which `damagedLast` leaves
// with a header that counts no frames.
class Card {
public:
    explicit Card(bool damagedLast = false) : card(Options())
    {
        EXPECT_TRUE(card.Ready()) << card.Why();
        Write(1, Plan({24, 5, 17, 8, 30, 0}, 1));
        Write(2, Plan({24, 5, 17, 8, 30, 1}, 1));
        Write(3, Plan({24, 5, 17, 8, 30, 2}, 1));
        zrcam::RecordingPlan last = Plan({24, 5, 17, 9, 0, 0}, 2);
        last.damaged = damagedLast;
        Write(4, last);
    }
    testsupport::ImageSnapshot Snap() const { return testsupport::ImageSnapshot::Take(card.ImagePath()); }
    testsupport::ByteRange Header(int slot) const
    {
        const int64_t at = zrfs::SlotStart(card.Volume(), slot);
        return {at, at + zrfs::kSectorSize};
    }
    testsupport::ByteRange LockMap() const
    {
        const int64_t at = card.Volume().dataStart + zrfs::kLockMapOffset;
        return {at, at + zrfs::kSectorSize};
    }

    testsupport::TestCard card;

private:
    static zrcam::CardImageOptions Options()
    {
        zrcam::CardImageOptions o;
        o.bytes = 3ull << 30;
        o.lockFlags[2] = 0x08;  // slot 3
        return o;
    }
    void Write(int slot, const zrcam::RecordingPlan& plan) { WriteSlot(card, slot, plan); }
};

std::string FreshFolder(const std::string& name)
{
    const fs::path dir = fs::path(testing::TempDir()) / ("mainwindow-jobs-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

// The main window on a large offscreen screen that found the card at start-up;
// the folder question answers `folder`.
class Window {
public:
    Window()
    {
        SetUiLanguage(1033);
        dialog = apptest::ShowMainWindow(DefaultMainWindowParts());
        SettingsPrompts prompts;
        prompts.notice = [](const std::string& text, const std::string& caption, platform::NoticeIcon icon) {
            platform::ShowNotice(text, caption, icon);
        };
        prompts.chooseFolder = [this](const std::string&, const std::string&) -> std::optional<std::string> {
            ++folderQuestions;
            return folder;
        };
        dialog->Settings() = AppSettings(dialog->Settings().File(), prompts);
    }
    ~Window() { apptest::CloseMainWindow(dialog); }
    controls::CColorListCtrl& List() const
    {
        return *static_cast<controls::CColorListCtrl*>(dialog->Control(kIdGroupList));
    }
    void Click(int id) const { QTest::mouseClick(dialog->Button(id), Qt::LeftButton); }
    // A real click on a line of the timeline grid (line n stands for recording n - 1).
    void ClickLine(int line) const
    {
        apptest::ClickGridLine(*static_cast<controls::CGridCtrl*>(dialog->Control(kIdGrid)), line);
    }
    controls::CBitmapSlider& Seek() const
    {
        return *static_cast<controls::CBitmapSlider*>(dialog->Control(kIdSeekBar));
    }
    void Tick(std::initializer_list<int> rows) const
    {
        for (int r : rows)
            List().SetCheck(r, true);
    }
    // SAVE of the ticked `rows` into a fresh folder named after `name`; whether
    // the job runs.
    bool StartSave(const std::string& name, std::initializer_list<int> rows)
    {
        folder = FreshFolder(name);
        Tick(rows);
        Click(kIdSave);
        return dialog->JobBusy();
    }
    bool AnyTicked() const
    {
        for (int r = 0; r < List().GetItemCount(); ++r)
            if (List().GetCheck(r))
                return true;
        return false;
    }
    // Serves the job to its end; the progress it reached.
    int WaitForJob() const
    {
        EXPECT_TRUE(ServeUntil([&] { return !dialog->JobBusy(); }));
        return dialog->JobProgress();
    }
    void ExpectUsable() const
    {
        EXPECT_FALSE(dialog->JobBusy());
        EXPECT_NE(dialog->UiState(), 7);
        for (int id : {kIdSave, kIdOpen, kIdToolbox, kIdGroupList, kIdGrid})
            EXPECT_TRUE(dialog->Control(id)->isEnabled()) << id;
        EXPECT_FALSE(dialog->Control(kIdProgress)->isVisible());
    }

    std::unique_ptr<CZRPLAYDlg> dialog;
    std::string folder;
    int folderQuestions = 0;
};

// The AVI files an export wrote for `stamp`, by name.
std::vector<std::string> ExportFiles(const std::string& folder, const std::string& stamp)
{
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(stamp, 0) == 0 && e.path().extension() == ".avi")
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

int Frames(const std::string& avi) { return std::atoi(zrtest::ProbeStream(avi, 0, "nb_frames").c_str()); }

class MainWindowJobs : public testing::Test {
protected:
    void SetUp() override
    {
        zrtest::PrivateStateHome();
        platform::QtOsdCanvas::Install();
        platform::SetNoticeHandler([this](const std::string& text, const std::string& caption, platform::NoticeIcon) {
            notices.push_back(text);
            captions.push_back(caption);
        });
    }
    void TearDown() override { platform::SetNoticeHandler({}); }
    // The export of the last trip ran to its end on the card it started on,
    // with the window usable again and nothing said.
    void ExpectExportedToTheEnd(const Window& w) const
    {
        EXPECT_EQ(w.WaitForJob(), 100);
        w.ExpectUsable();
        EXPECT_EQ(w.dialog->LastClipIndex(), 3);
        EXPECT_EQ(ExportFiles(w.folder, "G2024-05-17-09-00-00").size(), 1u);
        EXPECT_TRUE(notices.empty());
    }

    std::vector<std::string> notices;
    std::vector<std::string> captions;  // empty: the program's own title
};

TEST_F(MainWindowJobs, SaveExportsTheTickedGroupsAsAviFilesAndRefusesASecondJobMeanwhile)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    ASSERT_EQ(w.List().GetItemCount(), 3);
    ASSERT_TRUE(w.StartSave("save", {0, 2}));
    EXPECT_EQ(w.folderQuestions, 1);
    EXPECT_EQ(d.UiState(), 7);
    EXPECT_FALSE(w.AnyTicked()) << "the ticks are taken over by the job";
    EXPECT_FALSE(d.Control(kIdSave)->isEnabled());
    // Pressed anyway (the button is off): no second folder question, no second job.
    d.OnBnClickedSave();
    d.OnToolButton(kIdKml);
    EXPECT_EQ(w.folderQuestions, 1);

    EXPECT_EQ(w.WaitForJob(), 100) << "the progress reaches the end";
    w.ExpectUsable();
    EXPECT_EQ(w.List().GetItemCount(), 3) << "an export leaves the lists";
    const std::vector<std::string> first = ExportFiles(w.folder, "G2024-05-17-08-30-00");
    const std::vector<std::string> last = ExportFiles(w.folder, "G2024-05-17-09-00-00");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(zrtest::ProbeStream(first[0], 0, "codec_name"), "mjpeg");
    EXPECT_EQ(Frames(first[0]), 10) << "two recordings of five frames";
    EXPECT_EQ(Frames(last[0]), 5);
    EXPECT_TRUE(ExportFiles(w.folder, "G2024-05-17-08-30-02").empty()) << "the unticked group stays out";
    EXPECT_TRUE(notices.empty());
}

TEST_F(MainWindowJobs, SaveWithNothingTickedExportsTheBackupDialogsChoice)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    w.folder = FreshFolder("dialog");
    int dialogs = 0;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CBackUpDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ++dialogs;
        FindControl<controls::CColorListCtrl>(*dialog, backup_id::kClipList)->SetCheck(1, true);
        QTest::mouseClick(FindControl<QPushButton>(*dialog, backup_id::kSaveFile), Qt::LeftButton);
    });
    chooser.start(20);
    w.Click(kIdSave);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(w.WaitForJob(), 100);
    w.ExpectUsable();
    const std::vector<std::string> files = ExportFiles(w.folder, "F2024-05-17-08-30-01");
    ASSERT_EQ(files.size(), 1u) << "the second recording of the selected group";
    EXPECT_EQ(Frames(files[0]), 5);
    EXPECT_EQ(fs::directory_iterator(w.folder)->path(), files[0]) << "the only file";
}

TEST_F(MainWindowJobs, DeleteOfATickedGroupReloadsTheListsAndTouchesNothingElse)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    const testsupport::ImageSnapshot before = card.Snap();
    w.Tick({2});
    {
        QuestionAnswerer answers({true});
        w.Click(kIdDelete);
        EXPECT_EQ(answers.asked, std::vector<std::string>{LoadUiString(351)});
    }
    w.WaitForJob();
    w.ExpectUsable();
    ASSERT_EQ(d.LastClipIndex(), 2) << "the lists show the card without it";
    EXPECT_EQ(w.List().GetItemCount(), 2);
    EXPECT_TRUE(ZR_IsOpen(d.Player()));
    const auto diff = testsupport::DifferingRanges(before, card.Snap());
    EXPECT_FALSE(diff.empty());
    const auto outside = testsupport::Outside(diff, {card.Header(4)});
    EXPECT_TRUE(outside.empty()) << testsupport::Describe(outside);
    EXPECT_TRUE(notices.empty());
}

// The recording open before the delete is open after it, at its new index, and
// the list and the timeline mark it there.
TEST_F(MainWindowJobs, DeleteOfAGroupBeforeTheOpenRecordingMarksItAtItsNewPlace)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    w.ClickLine(4);
    ASSERT_EQ(d.CurrentClip(), 4);
    w.Tick({0});
    {
        QuestionAnswerer answers({true});
        w.Click(kIdDelete);
    }
    w.WaitForJob();
    w.ExpectUsable();
    ASSERT_EQ(d.LastClipIndex(), 1) << "the two recordings of the first trip are gone";
    EXPECT_EQ(d.CurrentClip(), 2);
    EXPECT_EQ(d.SelectedGroup(), 1);
    EXPECT_EQ(w.List().GetNextItem(-1, controls::LVNI_SELECTED), 1);
    auto& grid = *static_cast<controls::CGridCtrl*>(d.Control(kIdGrid));
    EXPECT_EQ(grid.GetFocusCell().row, 2) << "the timeline marks the open recording";
}

TEST_F(MainWindowJobs, ALockedTickedGroupAsksTheProtectionQuestionAndStaysWhenDeclined)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    const testsupport::ImageSnapshot before = card.Snap();
    w.Tick({1});
    QuestionAnswerer answers({true, false});
    w.Click(kIdDelete);
    EXPECT_EQ(answers.asked, (std::vector<std::string>{LoadUiString(351), LoadUiString(354)}));
    EXPECT_FALSE(d.JobBusy());
    EXPECT_FALSE(w.AnyTicked());
    EXPECT_EQ(w.List().GetItemText(1, 0).toStdString(), "002 -Locked");
    EXPECT_TRUE(testsupport::DifferingRanges(before, card.Snap()).empty());
}

TEST_F(MainWindowJobs, RepairTakesOnlyTheTickedDamagedGroupAndTheReloadShowsItWholeAndPlayable)
{
    Card card(true);
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    ASSERT_EQ(w.List().GetItemText(2, 0).toStdString(), "003 -Damaged");
    w.Tick({1, 2});
    w.Click(kIdRepair);
    EXPECT_EQ(w.folderQuestions, 0) << "a repair writes on the card only";
    EXPECT_EQ(w.WaitForJob(), 100);
    w.ExpectUsable();
    EXPECT_EQ(notices, std::vector<std::string>{LoadUiString(336)});
    EXPECT_EQ(captions, std::vector<std::string>{""}) << "a success is no warning";
    ASSERT_EQ(d.LastClipIndex(), 3);
    EXPECT_EQ(w.List().GetItemText(2, 0).toStdString(), "003");
    EXPECT_EQ(w.List().GetItemText(1, 0).toStdString(), "002 -Locked") << "the intact group was left alone";
    EXPECT_EQ(int(d.Clips().Clip(3).noFrames), 0);
    EXPECT_FALSE(w.AnyTicked());

    // The repaired recording plays from the timeline to its end as an intact
    // one of the same length does.
    const auto play = [&](int line) {
        w.ClickLine(line);
        EXPECT_EQ(d.CurrentClip(), line);
        w.Click(kIdPlay);
        EXPECT_EQ(d.NotPlaying(), 0);
        int last = 0;
        EXPECT_TRUE(ServeUntil([&] {
            last = std::max(last, w.Seek().GetPos());
            return d.NotPlaying() == 1;
        })) << "the play end came";
        int min = -1, max = -1;
        w.Seek().GetRange(min, max);
        return std::pair(max, last);
    };
    // The last position shown may be the last frame's or the one before, as the
    // position messages and the end meet.
    for (int line : {1, 4}) {
        const auto [frames, reached] = play(line);
        EXPECT_EQ(frames, 4) << "five frames, line " << line;
        EXPECT_GE(reached, 3) << "line " << line;
    }
}

TEST_F(MainWindowJobs, AJobThatFailsSaysSoAndLeavesTheWindowUsableAndTheCardAsItWas)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    const testsupport::ImageSnapshot before = card.Snap();
    w.folder = "/proc/";  // a folder nobody can write into, not even root
    w.Tick({0});
    w.Click(kIdSave);
    w.WaitForJob();
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), LoadUiString(328));
    w.ExpectUsable();
    EXPECT_EQ(w.List().GetItemCount(), 3);
    EXPECT_TRUE(testsupport::DifferingRanges(before, card.Snap()).empty());

    // A late end or failure message with no job running changes nothing.
    const size_t said = notices.size();
    for (const auto& [message, code] : {std::pair{WM_JOB_DONE, 0}, std::pair{WM_SOURCE_ERROR, -9}})
        QCoreApplication::postEvent(&d, new platform::OwnerMessageEvent(platform::OwnerEvent{message, 0, code, {}}));
    QApplication::processEvents();
    w.ExpectUsable();
    EXPECT_EQ(d.LastClipIndex(), 3);
    EXPECT_EQ(notices.size(), said) << "no job failed";

    // And the next job runs.
    w.folder = FreshFolder("after-failure");
    w.Tick({2});
    w.Click(kIdSave);
    w.WaitForJob();
    EXPECT_EQ(ExportFiles(w.folder, "G2024-05-17-09-00-00").size(), 1u);
}

TEST_F(MainWindowJobs, ACardPulledOutAsAnExportStartsLeavesNoJobBehind)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    w.folder = FreshFolder("pulled");
    fs::rename(card.card.ImagePath(), card.card.ImagePath() + ".gone");
    w.Tick({0});
    w.Click(kIdSave);
    EXPECT_TRUE(ServeUntil([&] { return d.LastClipIndex() == -1 && !d.JobBusy(); })) << "the watchdog notices";
    EXPECT_TRUE(d.Control(kIdOpen)->isEnabled());
    EXPECT_FALSE(d.Control(kIdPlay)->isEnabled());
    EXPECT_FALSE(d.Control(kIdSave)->isEnabled());
    EXPECT_FALSE(d.Control(kIdProgress)->isVisible());
    fs::rename(card.card.ImagePath() + ".gone", card.card.ImagePath());
}

TEST_F(MainWindowJobs, KmlWritesOneTrackPerTickedGroupThatAnXmlReaderReads)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    const testsupport::ImageSnapshot before = card.Snap();
    w.folder = FreshFolder("kml");
    w.Tick({0, 2});
    w.Click(kIdKml);
    EXPECT_EQ(w.folderQuestions, 1);
    EXPECT_EQ(w.WaitForJob(), 100);
    w.ExpectUsable();
    EXPECT_EQ(w.List().GetItemCount(), 3) << "a KML job leaves the lists";
    EXPECT_TRUE(notices.empty());
    // One GPS record a second: two points for the first trip, one for the last.
    const std::pair<const char*, int> tracks[] = {{"G2024-05-17-08-30-00.kml", 2}, {"G2024-05-17-09-00-00.kml", 1}};
    for (const auto& [name, points] : tracks) {
        std::ifstream in(w.folder + name);
        ASSERT_TRUE(in) << name;
        std::stringstream text;
        text << in.rdbuf();
        QXmlStreamReader xml(QString::fromStdString(text.str()));
        int placemarks = 0;
        QStringList found;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Placemark")
                ++placemarks;
            if (xml.isStartElement() && xml.name() == u"coordinates")
                for (const QString& line : xml.readElementText().split(u'\n'))
                    if (!line.trimmed().isEmpty())
                        found << line.trimmed();
        }
        EXPECT_FALSE(xml.hasError()) << name << ": " << xml.errorString().toStdString();
        EXPECT_EQ(placemarks, 1) << name;
        ASSERT_EQ(found.size(), points) << name;
        const QStringList first = found[0].split(u',');
        ASSERT_EQ(first.size(), 3);
        EXPECT_NEAR(first[0].toDouble(), 13.3777, 1e-4) << "longitude first";
        EXPECT_NEAR(first[1].toDouble(), 52.5163, 1e-4);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(w.folder), fs::directory_iterator()), 2) << "nothing else";
    EXPECT_TRUE(testsupport::DifferingRanges(before, card.Snap()).empty()) << "the card is only read";
}

TEST_F(MainWindowJobs, UnlockOfATickedLockedGroupReloadsItUnlockedAndChangesOnlyTheLockMap)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    ASSERT_EQ(w.List().GetItemText(1, 0).toStdString(), "002 -Locked");
    const testsupport::ImageSnapshot before = card.Snap();
    w.Tick({1});
    {
        QuestionAnswerer answers({true});
        w.Click(kIdUnlock);
        EXPECT_EQ(answers.asked, std::vector<std::string>{LoadUiString(352)});
    }
    EXPECT_EQ(w.folderQuestions, 0);
    w.WaitForJob();  // an unlock reports no steps, only its end
    w.ExpectUsable();
    ASSERT_EQ(d.LastClipIndex(), 3) << "an unlock keeps every recording";
    ASSERT_EQ(w.List().GetItemCount(), 2) << "the unlocked recording joins its trip";
    EXPECT_EQ(w.List().GetItemText(0, 0).toStdString(), "001");
    EXPECT_EQ(w.List().GetItemText(1, 0).toStdString(), "002");
    EXPECT_EQ(d.Clips().Groups()[0].clipCount, 3);
    EXPECT_EQ(int(d.Clips().Clip(2).lockFlags & 0x0A), 0);
    EXPECT_TRUE(ZR_IsOpen(d.Player()));
    const auto diff = testsupport::DifferingRanges(before, card.Snap());
    EXPECT_FALSE(diff.empty());
    const auto outside = testsupport::Outside(diff, {card.LockMap()});
    EXPECT_TRUE(outside.empty()) << testsupport::Describe(outside);
    EXPECT_TRUE(notices.empty());
}

// The watchdog's message while the export runs: the worker is stopped with the
// source and sends nothing more, so the window must let the job go itself.
TEST_F(MainWindowJobs, ACardPulledOutDuringAnExportLeavesTheWindowNotBusy)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    ASSERT_TRUE(w.StartSave("pulled-during", {0, 2}));
    d.OnOwnerMessage(platform::OwnerEvent{WM_SOURCE_CLOSED, 0, 0, {}});
    EXPECT_FALSE(d.JobBusy());
    EXPECT_EQ(d.LastClipIndex(), -1);
    EXPECT_TRUE(d.Control(kIdOpen)->isEnabled());
    EXPECT_FALSE(d.Control(kIdProgress)->isVisible());
    ServeUntil([] { return false; }, 300);
    EXPECT_FALSE(d.JobBusy());
    EXPECT_EQ(d.LastClipIndex(), -1);
}

// The toolbox's language change fills the lists again; the job goes on.
TEST_F(MainWindowJobs, AReloadOfTheListsWhileAJobRunsLeavesItRunning)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    ASSERT_TRUE(w.StartSave("reload", {0, 2}));
    d.ReloadUiTexts();
    EXPECT_TRUE(d.JobBusy());
    EXPECT_FALSE(d.Control(kIdSave)->isEnabled());
    // The refilled lists and a display-size change, which fills the timeline
    // again for its height, leave the lists off as the job turned them.
    d.OnDisplaySize();
    for (int id : {kIdGroupList, kIdGrid})
        EXPECT_FALSE(d.Control(id)->isEnabled()) << id;
    EXPECT_EQ(w.WaitForJob(), 100);
    w.ExpectUsable();
    EXPECT_EQ(ExportFiles(w.folder, "G2024-05-17-09-00-00").size(), 1u);
}

// OPEN is off while a job runs; files dropped on the window meanwhile open
// nothing either: the job goes on to its end on the card it started on.
TEST_F(MainWindowJobs, FilesDroppedWhileAJobRunsLeaveTheJobAndItsSource)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    w.folder = FreshFolder("drop");
    w.Tick({0});
    w.Click(kIdSave);
    EXPECT_EQ(w.WaitForJob(), 100);
    const std::vector<std::string> avi = ExportFiles(w.folder, "G2024-05-17-08-30-00");
    ASSERT_EQ(avi.size(), 1u);

    w.Tick({2});
    w.Click(kIdSave);
    ASSERT_TRUE(d.JobBusy());
    d.OnDropFiles(avi);
    EXPECT_EQ(d.Source().kind, 'C');
    ExpectExportedToTheEnd(w);
}

// The video's menu offers OPEN, TOOLBOX and PLAY in every state: while a job
// runs they show no dialog and leave the card to the job, as their buttons do.
TEST_F(MainWindowJobs, OpenToolboxAndPlayFromTheVideoMenuWaitForARunningJob)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    int dialogs = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++dialogs;
            dialog->reject();
        }
    });
    closer.start(20);
    ASSERT_TRUE(w.StartSave("menu", {0, 2}));
    d.OnVideoCommand(kCmdOpen);
    d.OnVideoCommand(kCmdToolbox);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(d.JobBusy());
    // PLAY is off too: the recording stays paused while the job reads the card.
    d.OnVideoCommand(kCmdPause);
    EXPECT_EQ(d.NotPlaying(), 1);
    EXPECT_FALSE(ZR_IsPlaying(d.Player()));
    ExpectExportedToTheEnd(w);
}

// STOP ends the job: the window comes back as the job's end brings it.
TEST_F(MainWindowJobs, StopDuringAJobEndsItAndLeavesTheWindowUsable)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    ASSERT_TRUE(w.StartSave("stop", {0, 2}));
    ASSERT_TRUE(d.Control(kIdStop)->isEnabled());
    w.Click(kIdStop);
    w.ExpectUsable();
    ServeUntil([] { return false; }, 300);
    w.ExpectUsable();
    EXPECT_EQ(w.List().GetItemCount(), 3);
    EXPECT_TRUE(notices.empty());
}

// The card goes while the export runs: the job's end finds no source, and what
// the job took away comes back as the window without a source has it.
TEST_F(MainWindowJobs, ACardGoneDuringAnExportLeavesTheNoSourceControls)
{
    Card card;
    Window w;
    CZRPLAYDlg& d = *w.dialog;
    ASSERT_EQ(d.LastClipIndex(), 3);
    ASSERT_TRUE(w.StartSave("gone-during", {0}));
    EXPECT_FALSE(d.Control(kIdToolbox)->isEnabled());
    d.OnSourceClosed();  // as the card watchdog's message
    EXPECT_TRUE(ServeUntil([&] { return !d.JobBusy(); }));
    EXPECT_EQ(d.LastClipIndex(), -1);
    for (int id : {kIdOpen, kIdToolbox, kIdGroupList, kIdGrid})
        EXPECT_TRUE(d.Control(id)->isEnabled()) << id;
    EXPECT_FALSE(d.Control(kIdSave)->isEnabled());
}

}  // namespace

// ---- the group list's columns -------------------------------------------------

namespace {

// Whether row `row`'s text in column `col` shows whole: the room the style
// leaves for it beside the check box and the image, less the text margins.
bool TextWhole(controls::CColorListCtrl& list, int row, int col)
{
    QStyleOptionViewItem opt;
    opt.initFrom(&list);
    opt.font = list.font();
    opt.rect = list.visualRect(list.model()->index(row, col));
    opt.features = QStyleOptionViewItem::HasDisplay;
    if (col == 0)
        opt.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    opt.decorationSize = list.iconSize();
    opt.text = list.GetItemText(row, col);
    const QRect text = list.style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, &list);
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    return text.width() - 2 * margin >= QFontMetrics(opt.font).horizontalAdvance(opt.text);
}

}  // namespace

TEST_F(MainWindowJobs, GroupListTextsShowWholeAtBothDisplaySizes)
{
    Card card(true);
    Window w;
    controls::CColorListCtrl& list = w.List();
    ASSERT_EQ(list.GetItemText(2, 0).toStdString(), "003 -Damaged");
    auto widths = [&] {
        std::vector<int> v;
        for (int c = 0; c < list.columnCount(); ++c)
            v.push_back(list.columnWidth(c));
        return v;
    };
    for (const int size : {5, 4, 5}) {
        if (w.dialog->Layout().ViewSizeIndex() != size)
            w.dialog->OnDisplaySize();
        ASSERT_EQ(w.dialog->Layout().ViewSizeIndex(), size);
        for (int r = 0; r < list.GetItemCount(); ++r)
            for (int c = 0; c < list.columnCount(); ++c)
                EXPECT_TRUE(TextWhole(list, r, c)) << "size " << size << ": " << list.GetItemText(r, c).toStdString();
        const std::vector<int> now = widths();
        if (size == 4)
            EXPECT_EQ(now, (std::vector<int>{153, 143, 223, 163, 163})) << "room enough: the layout's widths";
        else
            EXPECT_EQ(std::accumulate(now.begin(), now.end(), 0), 111 + 101 + 181 + 121 + 121)
                << "the first column's room comes from the others";
    }
    videoview_test::SaveShot(list.grab().toImage(), QStringLiteral("MainWindowGroupListColumns.png"));
}
