// The backup dialog on the offscreen platform over the clip table of a zrcam
// card: its modes, check list, size label, SaveAll, SaveFile, the close box,
// and what it hands to the main window (a fake host that records it).
#include "dialogs/BackupCardFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionViewItem>
#include <QTest>

#include "app/dialogs/ModalRun.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/templates/DialogIds.h"
#include "controls/CColorListCtrl.h"

namespace app::backup_test {
namespace {

using namespace backup_id;

// The card holds clips 0 to 2 in group 0, the locked clips 3 and 4 in group 1, and the damaged
// clip 5 in group 2; the row and clip numbers in the tests below rest on that order. googletest
// builds a new fixture for each test, so a change to the host or the table does not reach the next
// one.
class BackupDialog : public BackupCard {
protected:
    BackupDialog() : BackupCard(ThreeGroups()) {}

    // Returns a reference, so the dialog must already have a control with this id and of this
    // type.
    static controls::CColorListCtrl& List(CBackUpDlg& d)
    {
        return *FindControl<controls::CColorListCtrl>(d, kClipList);
    }
    static QCheckBox& SaveAll(CBackUpDlg& d) { return *FindControl<QCheckBox>(d, kSaveAll); }
    static QPushButton& SaveFile(CBackUpDlg& d) { return *FindControl<QPushButton>(d, kSaveFile); }
    static QString SizeLabel(CBackUpDlg& d) { return FindControl<QLabel>(d, kSizeLabel)->text(); }

    // A click on the row's check box, where the user clicks it.
    static void ClickCheck(CBackUpDlg& d, int row)
    {
        controls::CColorListCtrl& list = List(d);
        // The check box belongs to column 0, and its place comes from the style, not from a fixed
        // offset. The option therefore has to describe the cell as it is painted: its rectangle, a
        // check indicator and an icon of the list's size.
        const QModelIndex index = list.model()->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(list.viewport());
        option.rect = list.visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
        option.decorationSize = list.iconSize();
        const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
        // visualRect gives viewport coordinates, so the click has to go to the viewport and not to
        // the list itself.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
    }

    static std::vector<bool> Checks(CBackUpDlg& d)
    {
        std::vector<bool> on;
        for (int row = 0; row < List(d).GetItemCount(); ++row)
            on.push_back(List(d).GetCheck(row));
        return on;
    }
};

// ---- what it offers -----------------------------------------------------------------------

TEST_F(BackupDialog, OffersTheSelectedGroupUntickedWithTheExportTexts)
{
    // The host is left at its defaults here: group 0 and export mode.
    auto dialog = MakeDialog();
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("BackUp"));
    EXPECT_EQ(SaveFile(*dialog).text(), QStringLiteral("SaveFile"));
    EXPECT_EQ(SaveAll(*dialog).text(), QStringLiteral("SaveAll"));
    EXPECT_EQ(SizeLabel(*dialog), QStringLiteral("0   MB"));
    controls::CColorListCtrl& list = List(*dialog);
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("ID"));
    EXPECT_EQ(list.headerItem()->text(2), QStringLiteral("EndTime"));
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("G1-2"));
    EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("2024/05/17 08:30:02"));
    // The end is the start plus the length: 08:30:02 and 2 seconds give 08:30:04, which is also
    // where the third recording starts.
    EXPECT_EQ(list.GetItemText(1, 2), QStringLiteral("2024/05/17 08:30:04"));
    EXPECT_EQ(list.GetItemImage(1), 0);
    EXPECT_EQ(list.GetImageCount(), 8);
    EXPECT_EQ(Checks(*dialog), std::vector<bool>(3, false));
    // Only the list, SaveFile, SaveAll and the size label show; the channel choice is "both".
    for (int32_t id : {kClipList, kSaveFile, kSaveAll, kSizeLabel})
        EXPECT_TRUE(FindControl(*dialog, id)->isVisible()) << id;
    // isVisible is true only while the parent shows too, so these checks need the show() above;
    // without it the hidden half would pass for the wrong reason.
    for (int32_t id : {kButton1005, kStatic1022, kChannelGroup, kChannel1, kChannel2, kChannelBoth})
        EXPECT_FALSE(FindControl(*dialog, id)->isVisible()) << id;
    EXPECT_TRUE(FindControl<QRadioButton>(*dialog, kChannelBoth)->isChecked());
}

TEST_F(BackupDialog, EachModeItsTextsAndRows)
{
    // Two rows need care. An unlock over group 0 offers nothing, because none of its recordings is
    // locked. A repair ignores the selected group 0 and offers the damaged recording of group 2,
    // with the bare group number 3 as its ID.
    struct Case {
        JobKind mode;
        int group;
        const char* title;
        const char* all;
        const char* label;  // null: hidden
        std::vector<QString> ids;
    };
    const Case cases[] = {
        {JobKind::kDelete, 0, "Delete", "Delete all", "0   MB", {"G1-1", "G1-2", "G1-3"}},
        {JobKind::kUnlock, 1, "UnLock", "UnLock All", "0   MB", {"G2-1", "G2-2"}},
        {JobKind::kUnlock, 0, "UnLock", "UnLock All", "0   MB", {}},
        {JobKind::kRepair, 0, "Repair", "Repair all", "?   MB", {"3"}},
        {JobKind::kKml, 1, "Output KML", "All output", nullptr, {"G2-1", "G2-2"}},
    };
    for (const Case& c : cases) {
        // Mode and group are set before the dialog is made, since its set-up chooses the texts and
        // rows from them.
        host.mode = c.mode;
        host.selected = c.group;
        auto dialog = MakeDialog();
        dialog->show();
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(SaveFile(*dialog).text(), QString::fromUtf8(c.title));
        EXPECT_EQ(SaveAll(*dialog).text(), QString::fromUtf8(c.all));
        QLabel* label = FindControl<QLabel>(*dialog, kSizeLabel);
        EXPECT_EQ(label->isVisible(), c.label != nullptr) << c.title;
        if (c.label) {
            EXPECT_EQ(label->text(), QString::fromUtf8(c.label));
        }
        std::vector<QString> ids;
        for (int row = 0; row < List(*dialog).GetItemCount(); ++row)
            ids.push_back(List(*dialog).GetItemText(row, 0));
        EXPECT_EQ(ids, c.ids) << c.title;
        // Listing locked recordings is not enough to set the flag: the KML case shows the same two
        // rows as the first unlock and still expects false.
        EXPECT_EQ(dialog->LockedSeen(), c.mode == JobKind::kUnlock && !c.ids.empty()) << c.title;
    }
    // Locked rows carry the padlock; the damaged one has no end.
    host.mode = JobKind::kExport;
    host.selected = 1;
    // The temporary dialog lives until the end of the whole expression, so the list reference is
    // good for this one call and must not be kept.
    EXPECT_EQ(List(*MakeDialog()).GetItemImage(0), 1);
    host.mode = JobKind::kRepair;
    // The fixture zeroed this recording's frame count in its header, so no end time can be worked
    // out. Group 1 is still selected, which a repair does not mind.
    EXPECT_EQ(List(*MakeDialog()).GetItemText(0, 2), QStringLiteral("??: ??: ??"));
}

// ---- ticks -------------------------------------------------------------------------------

TEST_F(BackupDialog, TicksMoveTheSizeLabelAndSaveAllFollows)
{
    auto dialog = MakeDialog();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // The card's entries carry no size: ticked recordings count as "1  MB".
    ASSERT_EQ(host.table.Clip(0).sizeMiB + host.table.Clip(2).sizeMiB, 0);
    // Each tick recomputes the label. With sizes of 0 MiB one row and two rows both read "1  MB",
    // and going back to no ticks gives "?   MB", not the "0   MB" the dialog opened with.
    ClickCheck(*dialog, 0);
    EXPECT_EQ(Checks(*dialog), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(SizeLabel(*dialog), QStringLiteral("1  MB"));
    ClickCheck(*dialog, 2);
    EXPECT_EQ(SizeLabel(*dialog), QStringLiteral("1  MB"));
    ClickCheck(*dialog, 0);
    ClickCheck(*dialog, 2);
    EXPECT_EQ(SizeLabel(*dialog), QStringLiteral("?   MB")) << "nothing ticked";

    QTest::mouseClick(&SaveAll(*dialog), Qt::LeftButton);
    EXPECT_TRUE(SaveAll(*dialog).isChecked());
    EXPECT_EQ(Checks(*dialog), std::vector<bool>(3, true));
    ClickCheck(*dialog, 1);
    EXPECT_FALSE(SaveAll(*dialog).isChecked()) << "one row unticked unticks SaveAll";
    // When a row unticks SaveAll, that must not count as the user unticking it, or rows 0 and 2
    // would lose their ticks as well.
    EXPECT_EQ(Checks(*dialog), (std::vector<bool>{true, false, true}));
    // SaveAll was left unticked by the row, so the first click ticks all three rows again and the
    // second clears them.
    QTest::mouseClick(&SaveAll(*dialog), Qt::LeftButton);
    QTest::mouseClick(&SaveAll(*dialog), Qt::LeftButton);
    EXPECT_EQ(Checks(*dialog), std::vector<bool>(3, false)) << "SaveAll unticked unticks every row";
}

// ---- SaveFile -----------------------------------------------------------------------------

TEST_F(BackupDialog, SaveFileHandsTheRunsToTheHost)
{
    host.clicked = 2;
    auto dialog = MakeDialog();
    dialog->show();
    // Rows 0 and 2 leave a gap at row 1, so they cannot share a run and become two records of one
    // recording each.
    ClickCheck(*dialog, 0);
    ClickCheck(*dialog, 2);
    QTest::mouseClick(&SaveFile(*dialog), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(host.jobs.size(), 1u);
    const BackupJob& job = host.jobs[0];
    EXPECT_EQ(job.kind, JobKind::kExport);
    // The channel choice was left on "both", and the job carries that as 3.
    EXPECT_EQ(job.exportChannel, 3);
    EXPECT_FALSE(job.lockedSeen);
    EXPECT_EQ(job.clickedRecording, 0) << "both ticked recordings lie at or before the clicked one";
    // Two recordings of 2 seconds each; the unticked one between them does not count.
    EXPECT_DOUBLE_EQ(job.records.totalSeconds, 4.0);
    ASSERT_EQ(job.records.count, 2);
    const SaveJobRecord* r = job.records.block.Records();
    EXPECT_EQ(r[0].entry, host.table.Clip(0).entryByte);
    EXPECT_EQ(r[0].first, 0);
    EXPECT_EQ(r[0].count, 1);
    // The base is the host's folder followed by F and the start of the run's first recording, with
    // hyphens throughout and no extension.
    EXPECT_EQ(OutputBase(r[0]), "/media/backup/F2024-05-17-08-30-00");
    EXPECT_EQ(r[1].entry, host.table.Clip(2).entryByte);
    EXPECT_EQ(r[1].first, 2);
    EXPECT_EQ(OutputBase(r[1]), "/media/backup/F2024-05-17-08-30-04");
    EXPECT_TRUE(dialog->JobStarted());
    // The dialog is destroyed before the count is read, so a clearing done by its destructor would
    // be caught too.
    dialog.reset();
    EXPECT_EQ(host.cleared, 0) << "a job handed over keeps its mode until it is done";
}

TEST_F(BackupDialog, AnUnlockLeavesTheLocksToTheJob)
{
    host.mode = JobKind::kUnlock;
    host.selected = 1;
    auto dialog = MakeDialog();
    QTest::mouseClick(&SaveAll(*dialog), Qt::LeftButton);
    QTest::mouseClick(&SaveFile(*dialog), Qt::LeftButton);
    ASSERT_EQ(host.jobs.size(), 1u);
    EXPECT_TRUE(host.jobs[0].lockedSeen);
    ASSERT_EQ(host.jobs[0].records.count, 1);
    // Clips 3 and 4 are neighbours, so they join into one run: first 3, count 2. Clip numbers run
    // over the whole table, not within the group.
    EXPECT_EQ(host.jobs[0].records.block.Records()[0].first, 3);
    EXPECT_EQ(host.jobs[0].records.block.Records()[0].count, 2);
    // No engine is set on the host, so nothing has touched the card, and the table must still show
    // the lock.
    EXPECT_TRUE(IsLocked(host.table.Clip(3))) << "shown unlocked only once the job has done it";
}

TEST_F(BackupDialog, EndingWithoutAJobClearsTheModes)
{
    struct Case {
        const char* name;
        // Takes the dialog as an argument because the loop makes a new one for each case.
        std::function<void(CBackUpDlg&)> end;
        bool answer;
    };
    const Case cases[] = {
        {"nothing ticked", [](CBackUpDlg& d) { QTest::mouseClick(&SaveFile(d), Qt::LeftButton); }, true},
        {"Escape", [](CBackUpDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, true},
        {"the close box", [](CBackUpDlg& d) { d.close(); }, true},
        {"the start refused",
         [](CBackUpDlg& d) {
             QTest::mouseClick(&SaveAll(d), Qt::LeftButton);
             QTest::mouseClick(&SaveFile(d), Qt::LeftButton);
         },
         false},
    };
    for (const Case& c : cases) {
        // The host outlives the loop's dialogs, so its counter starts again for each case.
        host.cleared = 0;
        host.answer = c.answer;
        host.mode = JobKind::kDelete;
        auto dialog = MakeDialog();
        dialog->show();
        c.end(*dialog);
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        // Escape and the close box end with Accepted as well, unlike a plain QDialog, which would
        // report Rejected.
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.name;
        EXPECT_FALSE(dialog->JobStarted()) << c.name;
        dialog.reset();
        // Exactly one: closing and destroying the same dialog must not clear the modes twice.
        EXPECT_EQ(host.cleared, 1) << c.name;
    }
}

TEST_F(BackupDialog, NoGroupSelectedSaysSoAndEnds)
{
    host.selected = -1;
    {
        CBackUpDlg dialog(host);
        // DoModal has to return by itself here; nothing in the test would close a dialog that
        // stayed open. The inner scope destroys it before the count is checked.
        EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "Please select the file!!");
    EXPECT_EQ(notices[0].caption, "Warning");
    EXPECT_EQ(notices[0].icon, platform::NoticeIcon::kWarning);
    EXPECT_EQ(host.cleared, 1);

    // A repair ends as well, without a word.
    notices.clear();
    // The selection is still -1. A repair does not depend on it, so the request to select a file
    // would make no sense in this mode.
    host.mode = JobKind::kRepair;
    CBackUpDlg repair(host);
    EXPECT_EQ(repair.DoModal(), QDialog::Accepted);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(host.jobs.empty());
}

TEST_F(BackupDialog, ABackupFolderTooLongForTheRecordIsRefusedWithAMessage)
{
    // The folder is 1 + 240 + 1 = 242 characters, and a name such as F2024-05-17-08-30-00 adds 20,
    // giving 262 for the output base.
    host.folder = "/" + std::string(240, 'x') + "/";
    auto dialog = MakeDialog();
    QTest::mouseClick(&SaveAll(*dialog), Qt::LeftButton);
    QTest::mouseClick(&SaveFile(*dialog), Qt::LeftButton);
    EXPECT_TRUE(host.jobs.empty());
    ASSERT_EQ(notices.size(), 1u);
    // Compared with the string table, which SetUp switched to language 1033, so the test follows a
    // change of wording.
    EXPECT_EQ(notices[0].text, LoadUiString(326));
    EXPECT_EQ(notices[0].caption, "Warning");
    EXPECT_FALSE(dialog->isVisible());
    dialog.reset();
    EXPECT_EQ(host.cleared, 1);
}

// ---- how it looks ----------------------------------------------------------------------------

TEST_F(BackupDialog, Screenshot)
{
    auto dialog = MakeDialog();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    ClickCheck(*dialog, 1);
    QApplication::processEvents();
    const QImage shot = dialog->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // QImage::save does not create folders, so the directory has to exist first.
    QDir().mkpath(QStringLiteral(ZRPLAY_SHOT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(ZRPLAY_SHOT_DIR "/backup-dialog.png")));
    // Every control that shows lies inside the client area, none over another.
    std::vector<QWidget*> shown;
    for (QWidget* c : ControlChildren(*dialog))
        if (c->isVisible())
            shown.push_back(c);
    // The list, SaveFile, SaveAll and the size label; the hidden controls are filtered out because
    // they may lie under these.
    EXPECT_EQ(shown.size(), 4u);
    for (QWidget* a : shown) {
        EXPECT_TRUE(dialog->rect().contains(a->geometry())) << *ControlId(a);
        for (QWidget* b : shown)
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry())) << *ControlId(a) << " and " << *ControlId(b);
            }
    }
    // The columns fit the list: no text is cut.
    controls::CColorListCtrl& list = List(*dialog);
    // Measured on the texts of row 0, with 4 pixels to spare in each column.
    for (int col = 0; col < 3; ++col)
        EXPECT_GE(list.columnWidth(col), list.fontMetrics().horizontalAdvance(list.GetItemText(0, col)) + 4) << col;
}

}  // namespace
}  // namespace app::backup_test
