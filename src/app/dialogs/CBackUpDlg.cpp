// The backup dialog's set-up, its check list and size label, SaveAll, SaveFile
// and its close box.
#include "app/dialogs/CBackUpDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/dialogs/ControlText.h"
#include "app/dialogs/ModalRun.h"
#include "app/dialogs/UiMessage.h"
#include "app/dialogs/scaler/CDialogScaler.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/scaler/DialogBuilder.h"
#include "app/dialogs/templates/DialogTemplates.h"
#include "controls/CColorListCtrl.h"
#include "controls/SkinBitmaps.h"

namespace app {

namespace {

using namespace backup_id;

constexpr uint32_t kTextTitle = 421;
constexpr uint32_t kTextSaveFile = 422;
constexpr uint32_t kTextSaveAll = 423;
constexpr uint32_t kTextChannelGroup = 424;
constexpr uint32_t kTextChannel1 = 425;
constexpr uint32_t kTextChannel2 = 426;
constexpr uint32_t kTextChannelBoth = 427;
constexpr uint32_t kTextId = 453;
constexpr uint32_t kTextStartTime = 103;
constexpr uint32_t kTextEndTime = 104;
constexpr uint32_t kTextSelectFile = 303;    // "Please select the file!!"
constexpr uint32_t kTextSelectFolder = 326;  // "Please select the default directory ..."
constexpr uint32_t kTextNoMemory = 315;      // "Memory alloc failed !!"
constexpr unsigned kRowImages = 165;

// The check boxes are where the choice lives: Ticked() reads it back from the list.
constexpr uint32_t kListStyle = controls::LVS_EX_CHECKBOXES | controls::LVS_EX_FULLROWSELECT |
                                controls::LVS_EX_SUBITEMIMAGES | controls::LVS_EX_REGIONAL;

// The title and SaveFile text, then SaveAll's, of each mode but the export's.
struct ModeTexts {
    JobKind kind;
    uint32_t action;
    uint32_t all;
};
// The export has no row here, so it keeps the texts that SetTexts gives it.
constexpr ModeTexts kModeTexts[] = {
    {JobKind::kRepair, 172, 173},      // "Repair", "Repair all"
    {JobKind::kDelete, 349, 350},      // "Delete", "Delete all"
    {JobKind::kUnlock, 32791, 32797},  // "UnLock", "UnLock All"
    {JobKind::kKml, 141, 140},         // "Output KML", "All output"
};

// A control the dialog does not have is passed over.
void Show(QWidget& dialog, int32_t id, bool visible)
{
    if (QWidget* control = FindControl(dialog, id))
        control->setVisible(visible);
}

}  // namespace

// The controls must exist before they are looked up. The list, SaveAll and SaveFile are used here
// without a check, so the template has to contain them.
CBackUpDlg::CBackUpDlg(BackupHost& host, QWidget* parent)
    : controls::CVxSkinDialog(dialog_id::kBackup, parent), m_host(host)
{
    DialogBuilder().Build(*this, kBackupTemplate);
    m_list = FindControl<controls::CColorListCtrl>(*this, kClipList);
    m_saveFile = FindControl<QPushButton>(*this, kSaveFile);
    m_saveAll = FindControl<QCheckBox>(*this, kSaveAll);
    m_sizeLabel = FindControl<QLabel>(*this, kSizeLabel);
    m_channel1 = FindControl<QRadioButton>(*this, kChannel1);
    m_channel2 = FindControl<QRadioButton>(*this, kChannel2);
    m_channelBoth = FindControl<QRadioButton>(*this, kChannelBoth);
    m_list->SetOwner(this, [this](const controls::ControlMessage& m) -> intptr_t {
        if (m.msg == controls::LVN_ITEMCHANGED)
            OnItemChanged();
        return 0;
    });
    // `clicked` comes from the user and not from setChecked, so OnItemChanged can clear the box
    // without OnSaveAll running and unticking the remaining rows.
    connect(m_saveAll, &QCheckBox::clicked, this, [this] { OnSaveAll(); });
    connect(m_saveFile, &QPushButton::clicked, this, [this] { OnSaveFile(); });
}

CBackUpDlg::~CBackUpDlg()
{
    // Once a job has started, the host's modes are left alone; on every other way out they are
    // cleared here.
    if (!m_jobStarted)
        m_host.ClearBackupModes();
}

int CBackUpDlg::DoModal()
{
    return RunModal(*this, [this] { return OnInitDialog(); });
}

bool CBackUpDlg::OnInitDialog()
{
    controls::CVxSkinDialog::OnInitDialog();
    CDialogScaler scaler;
    scaler.Apply(DialogResources::Builtin(), this, dialog_id::kBackup, 96.0);
    m_lockedSeen = false;
    // Read before the texts and the list are set up, because both depend on the mode.
    m_mode = m_host.BackupMode();
    SetTexts();
    // Must follow SetTexts, whose title and button texts it replaces for the modes in the table.
    SetModeTexts();
    SetUpList();
    // Set-up goes on below even when the end is queued. FillList then finds no rows, or in repair
    // mode the damaged recordings, which need no group.
    if (m_host.SelectedGroup() < 0) {
        if (m_mode != JobKind::kRepair)
            ShowUiMessage(kTextSelectFile, platform::NoticeIcon::kWarning);
        EndDialogQueued(*this, QDialog::Accepted);
    }
    FillList();
    // The radios are hidden right after, so this choice stands and ExportChannel gives 3 for it.
    m_channelBoth->setChecked(true);
    for (int32_t id : {kChannel1, kChannel2, kChannelBoth, kChannelGroup})
        Show(*this, id, false);
    return true;
}

void CBackUpDlg::SetTexts()
{
    setWindowTitle(UiText(kTextTitle));
    SetControlText(*this, kSaveFile, UiText(kTextSaveFile));
    SetControlText(*this, kSaveAll, UiText(kTextSaveAll));
    SetControlText(*this, kChannelGroup, UiText(kTextChannelGroup));
    SetControlText(*this, kChannel1, UiText(kTextChannel1));
    SetControlText(*this, kChannel2, UiText(kTextChannel2));
    SetControlText(*this, kChannelBoth, UiText(kTextChannelBoth));
    if (QWidget* ok = FindControl(*this, kButton1005))
        ok->setEnabled(false);
    Show(*this, kStatic1022, false);
}

void CBackUpDlg::SetModeTexts()
{
    for (const ModeTexts& t : kModeTexts) {
        if (t.kind != m_mode)
            continue;
        setWindowTitle(UiText(t.action));
        m_saveFile->setText(UiText(t.action));
        m_saveAll->setText(UiText(t.all));
    }
    m_sizeLabel->setText(QString::fromStdString(InitialSizeLabelText(m_mode)));
    m_sizeLabel->setVisible(m_mode != JobKind::kKml);
}

void CBackUpDlg::SetUpList()
{
    m_list->SetExtendedStyle(kListStyle);
    m_list->SetImageList(controls::LoadSkinBitmap(kRowImages));
    m_list->SetTextColor(0x000000);
    // The column order is that of BackupRow::columns, which FillList writes by the same numbers.
    m_list->InsertColumn(0, UiText(kTextId), 80);
    m_list->InsertColumn(1, UiText(kTextStartTime), 120);
    m_list->InsertColumn(2, UiText(kTextEndTime), 130);
}

void CBackUpDlg::FillList()
{
    // List row i stands for m_rows[i]. Ticked() and the record builder count on that, so the list
    // must not be sorted or changed apart from m_rows.
    m_rows = BackupRows(m_host.Clips(), m_mode, m_host.SelectedGroup());
    // Looks at the rows offered, whether ticked or not, and stays false outside an unlock.
    m_lockedSeen = m_mode == JobKind::kUnlock && AnyLocked(m_host.Clips(), m_rows);
    m_filling = true;  // the label keeps its first text until a row is ticked
    m_list->DeleteAllItems();
    for (const BackupRow& row : m_rows) {
        const int at = m_list->InsertItem(m_list->GetItemCount(), QString::fromStdString(row.columns[0]), row.image);
        m_list->SetItemText(at, 1, QString::fromStdString(row.columns[1]));
        m_list->SetItemText(at, 2, QString::fromStdString(row.columns[2]));
    }
    // Reset before m_filling is cleared, so that a later report without a new tick compares equal
    // and leaves the label alone.
    m_ticked.assign(m_rows.size(), false);
    m_filling = false;
}

std::vector<bool> CBackUpDlg::Ticked() const
{
    std::vector<bool> ticked(m_rows.size());
    for (size_t i = 0; i < ticked.size(); ++i)
        ticked[i] = m_list->GetCheck(static_cast<int>(i));
    return ticked;
}

void CBackUpDlg::OnItemChanged()
{
    const std::vector<bool> ticked = Ticked();
    // The list also reports texts, selection and focus: only ticks count here.
    if (m_filling || ticked == m_ticked)
        return;
    // Remembered before the controls below are touched, so a repeated report with the same ticks
    // ends at the test above.
    m_ticked = ticked;
    // Unticking one row after SaveAll takes the tick off SaveAll too, as it no longer tells the
    // truth. The other rows keep their ticks.
    if (m_allTicked && std::find(ticked.begin(), ticked.end(), false) != ticked.end()) {
        m_saveAll->setChecked(false);
        m_allTicked = false;
    }
    m_sizeLabel->setText(QString::fromStdString(SizeLabelText(m_mode, m_rows, ticked)));
    update();
}

void CBackUpDlg::OnSaveAll()
{
    // Taken once before the loop, because OnItemChanged may clear the box while rows are being
    // changed.
    const bool all = m_saveAll->isChecked();
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_list->SetCheck(row, all);
    // Set after the loop on purpose. Reports that arrive during it see some rows still unticked,
    // and with the flag already set OnItemChanged would clear SaveAll at the first row.
    if (all)
        m_allTicked = true;
}

void CBackUpDlg::OnSaveFile()
{
    const std::vector<bool> ticked = Ticked();
    BackupJob job;
    job.kind = m_mode;
    // The ticks are read afresh from the list and not from m_ticked, and the rows are those the
    // list was filled with.
    job.records = BuildBackupRecords(m_host.Clips(), m_mode, m_rows, ticked, m_host.BackupFolder());
    if (!RefuseRecords(job.records.status)) {
        job.lockedSeen = m_lockedSeen;
        job.exportChannel = ExportChannel(m_mode, m_channel1->isChecked(), m_channelBoth->isChecked());
        // Worked out for every mode, as the index that would hold if the ticked recordings were
        // removed.
        job.clickedRecording = ClickedAfterRemoval(m_host.ClickedRecording(), m_rows, ticked);
        // The job, with its record block, is moved to the host. The answer decides whether the
        // destructor clears the host's modes, so a job that did not start counts as none.
        m_jobStarted = m_host.StartBackupJob(std::move(job));
    }
    // The dialog closes after a refusal as well; the user has to open it again to choose
    // differently.
    done(QDialog::Accepted);
}

// Whether the records cannot make a job; a reason the user can act on is shown.
bool CBackUpDlg::RefuseRecords(RecordsStatus status)
{
    switch (status) {
    case RecordsStatus::kBuilt: return false;
    // Nothing ticked: the dialog closes without a message.
    case RecordsStatus::kEmpty: return true;
    case RecordsStatus::kNameDoesNotFit: ShowUiMessage(kTextSelectFolder, platform::NoticeIcon::kWarning); return true;
    case RecordsStatus::kNoMemory: ShowUiMessage(kTextNoMemory, platform::NoticeIcon::kWarning); return true;
    }
    return true;
}

void CBackUpDlg::OnClose() { done(QDialog::Accepted); }

// QDialog's own version would end as Rejected; this one keeps the result Accepted.
void CBackUpDlg::reject() { OnClose(); }

void CBackUpDlg::keyPressEvent(QKeyEvent* event)
{
    // The skin dialog takes every key for itself; Escape still closes this one.
    if (event->key() == Qt::Key_Escape) {
        OnClose();
        return;
    }
    controls::CVxSkinDialog::keyPressEvent(event);
}

}  // namespace app
