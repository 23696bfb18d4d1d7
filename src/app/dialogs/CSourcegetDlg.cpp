// The source dialog's set-up, its radio and browse buttons, and its close box.
#include "app/dialogs/CSourcegetDlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/dialogs/ControlText.h"
#include "app/dialogs/ModalRun.h"
#include "app/dialogs/scaler/CDialogScaler.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/scaler/DialogBuilder.h"
#include "app/dialogs/templates/DialogTemplates.h"
#include "app/settings/AppSettings.h"
#include "platform/Trace.h"

namespace app {

namespace {

using namespace source_id;

constexpr uint32_t kTextOpen = 401;
constexpr uint32_t kTextDisk = 402;
constexpr uint32_t kTextPassword = 403;
constexpr uint32_t kTextPath = 126;
constexpr uint32_t kTextFile = 32798;

// The rescan comes first so that the table handed to ProbeDrives() is fresh. GetDeviceNumber()
// later looks its letter up in CurrentDrives() without a rescan of its own.
platform::DriveTable ScanDrives()
{
    platform::RefreshDrives();
    return platform::CurrentDrives();
}

std::string ChooseAviFile(QWidget* parent)
{
    // A cancelled dialog yields a null QString, which becomes the empty string that OnBrowseFile()
    // tests for.
    return QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("Files(*.avi)")).toStdString();
}

}  // namespace

// The two settings lambdas capture `settings` by reference, so it must outlive the returned
// Services and the dialog that keeps them.
CSourcegetDlg::Services CSourcegetDlg::DefaultServices(AppSettings& settings)
{
    Services s;
    s.drives = ScanDrives;
    s.chooseAviFile = ChooseAviFile;
    s.readFolder = [&settings] { return settings.File().Read(kFolderPathKey); };
    s.browseFolder = [&settings]() -> std::optional<std::string> {
        const FolderChoice choice = settings.ChooseBackupFolder();
        if (choice.outcome != FolderChoice::Outcome::kStored)
            return std::nullopt;
        return choice.folder;
    };
    return s;
}

// m_result is a reference to main.current, so the record ApplyCard() assigns lands in the main
// window's selection at once, even if opening the card then fails.
CSourcegetDlg::CSourcegetDlg(SourceSelection& main, ControllerSlots& controllers, Services services, QWidget* parent)
    : QDialog(parent), m_main(main), m_controllers(controllers), m_services(std::move(services)), m_result(main.current)
{
    // Build() has to run before the lookups below, which search for the widgets it creates.
    DialogBuilder().Build(*this, kSourceTemplate);
    m_disk = FindControl<QRadioButton>(*this, kDisk);
    m_file = FindControl<QRadioButton>(*this, kFile);
    m_path = FindControl<QRadioButton>(*this, kPath);
    m_driveCombo = FindControl<QComboBox>(*this, kDriveCombo);
    m_password = FindControl<QLineEdit>(*this, kPassword);
    m_fileEdit = FindControl<QLineEdit>(*this, kFileEdit);
    m_folderEdit = FindControl<QLineEdit>(*this, kFolderEdit);
    ConnectControls();
}

void CSourcegetDlg::ConnectControls()
{
    // clicked, unlike toggled, is not emitted by setChecked(), so Check() can move the mark
    // without changing m_kind.
    connect(m_disk, &QRadioButton::clicked, this, [this] { OnDisk(); });
    connect(m_file, &QRadioButton::clicked, this, [this] { OnFile(); });
    connect(m_path, &QRadioButton::clicked, this, [this] { OnPath(); });
    // activated fires for a choice by the user, not for the setCurrentIndex() in FillDriveCombo().
    connect(m_driveCombo, &QComboBox::activated, this, [this] { OnSelChangeDrive(); });
    connect(FindControl<QPushButton>(*this, kFileBrowse), &QPushButton::clicked, this, [this] { OnBrowseFile(); });
    connect(FindControl<QPushButton>(*this, kFolderBrowse), &QPushButton::clicked, this, [this] { OnBrowseFolder(); });
    connect(FindControl<QPushButton>(*this, kApply), &QPushButton::clicked, this, [this] { OnApply(); });
}

int CSourcegetDlg::DoModal()
{
    return RunModal(*this, [this] { return OnInitDialog(); });
}

bool CSourcegetDlg::OnInitDialog()
{
    CDialogScaler scaler;
    scaler.Apply(DialogResources::Builtin(), this, dialog_id::kSource, 96.0);
    SetTexts();
    m_password->setEnabled(m_main.cardNeedsPassword);
    Check(m_disk);
    // ProbeDrives() fills m_sources, which FillDriveCombo() lists, so the order matters.
    ProbeDrives();
    FillDriveCombo();
    // Needed when the dialog is run again: ApplyFile() leaves the kind at 'L', which would not
    // match the DISK button checked above.
    m_kind = 'C';
    m_folderEdit->setText(QString::fromStdString(m_services.readFolder()));
    return true;
}

void CSourcegetDlg::SetTexts()
{
    setWindowTitle(UiText(kTextOpen));
    SetControlText(*this, kDisk, UiText(kTextDisk));
    SetControlText(*this, kApply, UiText(kTextOpen));
    SetControlText(*this, kStaticId, UiText(kTextPassword));
    SetControlText(*this, kPath, UiText(kTextPath));
    SetControlText(*this, kFile, UiText(kTextFile));
}

// One line per source; the card opened last is selected when it is listed.
void CSourcegetDlg::FillDriveCombo()
{
    const std::u16string preselected =
        m_main.cardNames.empty() ? std::u16string() : FixedText(m_main.cardNames[0].name);
    m_driveCombo->clear();
    // With no sources the index stays -1, and ApplyCard() answers that with the select-disk
    // message.
    int selected = m_sources.empty() ? -1 : 0;
    for (const STRUCT_SOURCE& s : m_sources) {
        const std::u16string root = FixedText(s.name);
        if (!preselected.empty() && root == preselected)
            selected = m_driveCombo->count();
        // One line is added per source in the same order, because ApplyCard() uses the line number
        // as an index into m_sources.
        m_driveCombo->addItem(QString::fromStdU16String(root));
    }
    platform::Trace("CSourcegetDlg::OnInitDialog() step 6\n");
    m_driveCombo->setCurrentIndex(selected);
}

void CSourcegetDlg::Check(QRadioButton* on)
{
    for (QRadioButton* r : {m_disk, m_file, m_path})
        r->setChecked(r == on);
}

void CSourcegetDlg::OnDisk() { m_kind = 'C'; }

// OnApply() sends 'F' to ApplyFile(), 'L' to ApplyFolder() and any other kind to ApplyCard().
void CSourcegetDlg::OnFile() { m_kind = 'F'; }

void CSourcegetDlg::OnPath() { m_kind = 'L'; }

// Picking a drive shows DISK as the choice but leaves the kind as it was.
void CSourcegetDlg::OnSelChangeDrive() { Check(m_disk); }

void CSourcegetDlg::OnBrowseFile()
{
    const std::string path = m_services.chooseAviFile(this);
    if (!path.empty())
        m_fileEdit->setText(QString::fromStdString(path));
    // Runs after a cancel too: the field keeps its old text, but the file becomes the choice.
    Check(m_file);
    m_kind = 'F';
}

// Changes the folder text alone; the checked button and m_kind stay as they were.
void CSourcegetDlg::OnBrowseFolder()
{
    if (const std::optional<std::string> folder = m_services.browseFolder())
        m_folderEdit->setText(QString::fromStdString(*folder));
}

void CSourcegetDlg::OnClose()
{
    platform::Trace("CSourcegetDlg::OnClose() Step1\n");
    driver current;
    SetFixedText(current.name, m_driveCombo->currentText().toStdU16String());
    // Replaces the whole list with one entry, whose name is empty when no drive is listed;
    // FillDriveCombo() then preselects nothing by name.
    m_main.cardNames.assign(1, current);
    platform::Trace("CSourcegetDlg::OnClose() Step3\n");
}

// Apply ends through accept(), which does not come through here, so the name stored by
// OpenChosenCard() is not overwritten.
void CSourcegetDlg::closeEvent(QCloseEvent* event)
{
    OnClose();
    QDialog::closeEvent(event);
}

}  // namespace app
