// The card jobs from the window: SAVE and KML (export), delete, unlock and
// repair, on the ticked groups or on the backup dialog's choice; the job
// messages, the progress bar and the reload once a job changed the card.
// One busy state covers every job: a second one is refused while the first
// runs, and a start the engine refuses brings the window back at once.
#include "app/main/CZRPLAYDlg.h"

#include "app/dialogs/CBackUpDlg.h"
#include "app/dialogs/UiMessage.h"
#include "controls/CColorListCtrl.h"
#include "controls/CTextProgressCtrl.h"
#include "controls/grid/CGridCtrl.h"
#include "platform/Trace.h"
#include "platform/UserNotice.h"
#include "playback/ZR.h"
#include "strings/UiLanguage.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <algorithm>

namespace app {

namespace {

constexpr uint32_t kTextJobFailed = 328;     // "Please make sure your SD Card is UNLocked !!"
constexpr uint32_t kTextInitFailed = 333;    // "Initialization failed. ..."
constexpr uint32_t kTextRepairDone = 336;    // "Repair complete!!"
constexpr uint32_t kTextSureDelete = 351;    // "Sure to delete it ?"
constexpr uint32_t kTextSureUnlock = 352;    // "Sure to unlock it ?"
constexpr uint32_t kTextProtected = 354;     // "The protection of this group want to delete it ?"
constexpr uint32_t kTextSelectFolder = 326;  // the output name does not fit
constexpr uint32_t kTextDamaged = 175;       // " -Damaged"
constexpr intptr_t kCodeJobFailed = -9;
constexpr intptr_t kCodeInitFailed = -10;

bool AskOkCancel(QWidget* parent, uint32_t textId)
{
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                    QString::fromStdString(LoadUiString(textId)), QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

const char* JobName(JobKind kind)
{
    switch (kind) {
    case JobKind::kExport: return "export";
    case JobKind::kKml: return "KML";
    case JobKind::kDelete: return "delete";
    case JobKind::kUnlock: return "unlock";
    case JobKind::kRepair: return "repair";
    }
    return "?";
}

// The controls a delete, unlock or repair turns off besides the busy state.
constexpr int kJobDisabled[] = {kIdOpen, kIdPlay, kIdSnapshot, kIdSave, kIdSlow, kIdFast, kIdToolbox};

}  // namespace

// ---- the backup dialog's side ------------------------------------------------------

JobKind CZRPLAYDlg::BackupMode() const
{
    if (m_jobs.repairMode)
        return JobKind::kRepair;
    if (m_run.deleteMode)
        return JobKind::kDelete;
    if (m_run.unlockMode)
        return JobKind::kUnlock;
    return m_run.kmlMode ? JobKind::kKml : JobKind::kExport;
}

std::string CZRPLAYDlg::BackupFolder() const { return m_settings.Values().backupFolder; }

void CZRPLAYDlg::ClearBackupModes() { m_run.deleteMode = m_run.unlockMode = m_run.kmlMode = false; }

bool CZRPLAYDlg::StartBackupJob(BackupJob job)
{
    if (JobBusy())
        return false;
    if (job.kind == JobKind::kDelete)
        m_run.clickedRecording = job.clickedRecording;
    if (job.kind == JobKind::kRepair)
        m_run.repairStarted = true;
    const double step =
        ProgressStep(job.kind, job.records.block.Records(), job.records.count, job.records.totalSeconds);
    const int32_t value = job.kind == JobKind::kExport ? job.exportChannel : 0;
    return RunJob(job.kind, job.records, value, step);
}

int CZRPLAYDlg::JobProgress() const { return m_run.reached; }

// ---- the buttons -------------------------------------------------------------------

void CZRPLAYDlg::OnBnClickedSave() { SaveOrKml(false); }

void CZRPLAYDlg::OnKmlButton() { SaveOrKml(true); }

void CZRPLAYDlg::PauseIfPlaying()
{
    if (m_playback.notPlaying != 1)
        OnBnClickedPlayPause();
}

// Asks for the backup folder (outside repair); false when there is none to use.
bool CZRPLAYDlg::ChooseBackupFolder(int notPlayingBefore)
{
    setEnabled(false);
    if (!m_jobs.repairMode) {
        PauseIfPlaying();
        const int usable = m_settings.BrowseBackupFolder();
        if (!m_settings.Values().folderChosen || !usable) {
            setEnabled(true);
            if (notPlayingBefore != 1 && m_playback.notPlaying == 1)
                OnBnClickedPlayPause();
            return false;
        }
    }
    setEnabled(true);
    return true;
}

void CZRPLAYDlg::SaveOrKml(bool kml)
{
    if (JobBusy() || m_clips.Count() == 0)
        return;
    if (!ChooseBackupFolder(m_playback.notPlaying))
        return;
    MapPause();
    const bool repair = m_jobs.repairMode;
    if (!TickedGroups(repair, !repair).empty()) {
        if (repair)
            m_run.repairStarted = true;
        StartGroupJobs(repair ? JobKind::kRepair : kml ? JobKind::kKml : JobKind::kExport);
    } else {
        if (kml && !repair)
            m_run.kmlMode = true;
        RunBackupDialog();
        MapRedraw();
    }
    update();
}

void CZRPLAYDlg::RunBackupDialog()
{
    CBackUpDlg dialog(*this, this);
    dialog.DoModal();
}

void CZRPLAYDlg::OnRepairButton()
{
    PauseIfPlaying();
    RunRepair(*this);
}

void CZRPLAYDlg::OnUnlockButton()
{
    if (JobBusy() || m_clips.Count() == 0)
        return;
    PauseIfPlaying();
    MapPause();
    m_run.unlockMode = true;
    if (TickedGroups(true, true).empty()) {
        RunBackupDialog();
    } else if (AskOkCancel(this, kTextSureUnlock)) {
        StartGroupJobs(JobKind::kUnlock);
    } else {
        UntickAllGroups();
        m_run.unlockMode = false;
    }
    MapRedraw();
    update();
}

void CZRPLAYDlg::OnDeleteButton()
{
    if (JobBusy() || m_clips.Count() == 0 || m_nav.headerClick)
        return;
    PauseIfPlaying();
    MapPause();
    const int clicked = std::clamp(m_nav.currentClip - 1, 0, m_clips.LastIndex());
    const int clickedGroup = m_clips.Clip(clicked).group;
    const std::vector<int> ticked = TickedGroups(true, true);
    if (!ticked.empty()) {
        // Where the clicked recording lands once the ticked groups before it are gone.
        int after = clicked;
        for (int g : ticked)
            if (g < clickedGroup)
                after -= m_clips.Groups()[g].clipCount;
        m_run.clickedRecording = std::max(after, 0);
        m_run.deleteMode = true;
        const bool sure = AskOkCancel(this, kTextSureDelete) &&
                          (!GroupsHoldLocked(m_clips, ticked) || AskOkCancel(this, kTextProtected));
        if (sure) {
            StartGroupJobs(JobKind::kDelete);
        } else {
            m_run.deleteMode = false;
            UntickAllGroups();
        }
    } else {
        m_run.clickedRecording = clicked;
        const int selected = m_nav.selectedGroup >= 0 ? m_nav.selectedGroup : clickedGroup;
        if (!GroupsHoldLocked(m_clips, {selected}) || AskOkCancel(this, kTextProtected)) {
            m_run.deleteMode = true;
            RunBackupDialog();
        }
    }
    MapRedraw();
    update();
}

// ---- the ticked groups ---------------------------------------------------------------

// The ticked rows that count: damaged ones, intact ones or both; the others are unticked.
std::vector<int> CZRPLAYDlg::TickedGroups(bool keepDamaged, bool keepIntact)
{
    std::vector<int> groups;
    controls::CColorListCtrl* list = m_controls.groupList;
    const QString damaged = QString::fromStdString(LoadUiString(kTextDamaged));
    for (int row = 0; list && row < list->GetItemCount(); ++row) {
        if (!list->GetCheck(row))
            continue;
        const bool isDamaged = !damaged.isEmpty() && list->GetItemText(row, 0).contains(damaged);
        if (isDamaged ? keepDamaged : keepIntact)
            groups.push_back(row);
        else
            list->SetCheck(row, false);
    }
    return groups;
}

void CZRPLAYDlg::UntickAllGroups()
{
    if (controls::CColorListCtrl* list = m_controls.groupList)
        for (int row = 0; row < list->GetItemCount(); ++row)
            list->SetCheck(row, false);
}

void CZRPLAYDlg::StartGroupJobs(JobKind kind)
{
    const std::vector<int> groups = TickedGroups(true, true);
    JobRecords records = BuildGroupRecords(m_clips, groups, BackupFolder());
    if (records.status == RecordsStatus::kNameDoesNotFit)
        ShowUiMessage(kTextSelectFolder, platform::NoticeIcon::kWarning);
    if (records.status != RecordsStatus::kBuilt) {
        m_run.deleteMode = m_run.unlockMode = m_run.repairStarted = false;
        return;
    }
    const double step = ProgressStep(kind, records.block.Records(), records.count, records.totalSeconds);
    const int32_t value = kind == JobKind::kExport || kind == JobKind::kKml ? 3 : 0;
    // The rows keep their lock marks until the reload shows what the job did.
    RunJob(kind, records, value, step);
    UntickAllGroups();
}

// ---- a job's life ------------------------------------------------------------------

// Starts the job with the window busy; the records may go once it returns (the
// engine keeps its own copy). False, with the window back, when it did not start.
bool CZRPLAYDlg::RunJob(JobKind kind, JobRecords& records, int32_t value, double step)
{
    if (JobBusy() || records.status != RecordsStatus::kBuilt || records.count < 1)
        return false;
    m_jobs.busy = 1;
    m_run.kind = kind;
    m_run.step = step;
    m_run.progress = 0;
    m_run.reached = 0;
    m_run.outputName = records.outputName;
    if (m_controls.progress) {
        m_controls.progress->SetPos(0);
        m_controls.progress->show();
    }
    SetUiState(7, 0);
    if (kind == JobKind::kDelete || kind == JobKind::kUnlock || kind == JobKind::kRepair)
        for (int id : kJobDisabled)
            if (QWidget* c = Control(id))
                c->setEnabled(false);
    m_controls.groupList->setEnabled(false);
    m_controls.grid->setEnabled(false);
    ZR_CloseSource(m_slots.slot[0]);
    repaint();
    if (StartCardJob(kind, records.block.Records(), records.count, value)) {
        platform::Trace("CZRPLAYDlg::RunJob - %s started on %d records\n", JobName(kind), records.count);
        return true;
    }
    platform::Trace("CZRPLAYDlg::RunJob - %s refused\n", JobName(kind));
    OnSourceError(kCodeJobFailed);
    return false;
}

// No job any more. The modes go too, so that a failed delete does not make the
// next SAVE a delete.
void CZRPLAYDlg::ForgetJob()
{
    m_run.deleteMode = m_run.unlockMode = m_run.kmlMode = m_run.repairStarted = false;
    if (m_controls.progress) {
        m_controls.progress->hide();
        m_controls.progress->SetPos(0);
    }
    m_run.progress = 0;
    m_run.step = 0;
    m_jobs.busy = 0;
}

// The window back as a loaded source shows it, with no job. With the source
// gone meanwhile (a card pulled out) the no-source state stays, but what the
// job disabled comes back, so that OPEN, the toolbox and the lists answer again.
void CZRPLAYDlg::EndJob()
{
    ForgetJob();
    if (!m_load.status.empty())
        SetUiState(3, 0);
    for (int id : {kIdOpen, kIdToolbox})
        if (QWidget* c = Control(id))
            c->setEnabled(true);
    m_controls.groupList->setEnabled(true);
    m_controls.grid->setEnabled(true);
    MapRedraw();
    update();
}

void CZRPLAYDlg::OnJobStarted(intptr_t)
{
    MapRedraw();
    update();
}

void CZRPLAYDlg::OnJobProgress(intptr_t)
{
    if (!JobBusy())
        return;
    MapReset();
    m_run.progress += m_run.step * 100;
    // The steps are fractions of the whole: their sum may miss 100 by a rounding error.
    if (m_run.progress > 100.0 + 1e-6)
        return;
    m_run.reached = static_cast<int>(std::min(m_run.progress + 1e-6, 100.0));
    if (m_controls.progress)
        m_controls.progress->SetPos(m_run.reached);
    platform::Trace("CZRPLAYDlg::OnJobProgress - %d%%\n", m_run.reached);
}

void CZRPLAYDlg::OnJobDone(intptr_t)
{
    if (!JobBusy())
        return;
    platform::Trace("CZRPLAYDlg::OnJobDone - %s\n", JobName(m_run.kind));
    // A card pulled out meanwhile has closed the source: nothing is left to show.
    if (m_load.status.empty()) {
        EndJob();
        return;
    }
    const bool kml = m_run.kmlMode;
    const bool wasDelete = m_run.deleteMode;
    const bool reload = m_run.deleteMode || m_run.unlockMode || m_run.repairStarted;
    ZR_CloseSource(m_slots.slot[0]);
    EndJob();
    if (kml && (m_source.kind == 'F' || m_source.kind == 'L'))
        for (int id : {kIdSave, kIdDelete, kIdUnlock, kIdRepair})
            if (QWidget* c = Control(id))
                c->setEnabled(false);
    if (reload && !ReloadAfterJob(wasDelete))
        return;
    ShowChannelButtonsFor(std::max(m_nav.currentClip - 1, 0));
    update();
}

// The lists from the card's new state after a delete, an unlock or a repair;
// false when none is left and the source has been closed.
bool CZRPLAYDlg::ReloadAfterJob(bool wasDelete)
{
    m_clips.Clear();
    m_load.status.clear();
    m_load.skipNext = 0;
    m_nav.jumpDirection = m_nav.jumpDistance = m_nav.currentClip = 0;
    m_nav.dblClickMark = m_nav.headerClick = false;
    EmptyListAndGrid();
    ZR_LoadFileEntry();
    ZR_Close(m_playback.player);
    const char kind = m_source.kind;
    m_load.listCount = kind == 'F'   ? ZR_LoadFile(m_playback.player, m_source.filePath.c_str())
                       : kind == 'L' ? ZR_LoadPathList(m_playback.player, m_source.pathList)
                                     : ZR_LoadFileList(m_playback.player, nullptr);
    if (m_load.listCount < 1 || !FillGroupList()) {
        OnSourceClosed();
        return false;
    }
    m_load.status = "Working";
    SetGridDate();
    const int open = wasDelete ? std::clamp(m_run.clickedRecording, 0, m_load.listCount - 1) : 0;
    m_run.clickedRecording = 0;
    // The fill marked the first recording: the reopened one takes the marks
    // in the grid and the list over, as a click on its line gives them.
    UpdateGridScroll(open, 1);
    CheckGridFileIndx(open + 1);
    ZR_OpenListItem(m_playback.player, open);
    SelectedGroupIntoView();
    return true;
}

// STOP while a job runs: closing the source stops the worker, and the window
// comes back as at the job's end; a delete, unlock or repair cut short may
// have changed the card already, so its lists are read again.
void CZRPLAYDlg::StopJob() { OnJobDone(0); }

// A notice of success, not a warning: it carries the program's own title.
void CZRPLAYDlg::OnRepairDone(intptr_t)
{
    platform::ShowNotice(LoadUiString(kTextRepairDone), std::string(), platform::NoticeIcon::kInformation);
}

void CZRPLAYDlg::OnSourceError(intptr_t code)
{
    if (code != kCodeJobFailed && code != kCodeInitFailed)
        return;
    // A job's failure after the job was stopped or forgotten is no news.
    if (code == kCodeJobFailed && !JobBusy())
        return;
    platform::Trace("CZRPLAYDlg::OnSourceError - %d\n", static_cast<int>(code));
    ShowUiMessage(code == kCodeJobFailed ? kTextJobFailed : kTextInitFailed, platform::NoticeIcon::kWarning);
    EndJob();
}

}  // namespace app
