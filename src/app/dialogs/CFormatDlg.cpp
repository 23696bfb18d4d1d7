// The toolbox's set-up, its texts and fixed positions, and its closing.
#include "app/dialogs/CFormatDlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "app/dialogs/ControlText.h"
#include "app/dialogs/ModalRun.h"
#include "app/dialogs/TextFit.h"
#include "app/dialogs/ToolboxHost.h"
#include "app/dialogs/ToolboxMessages.h"
#include "app/dialogs/UiLanguageHub.h"
#include "app/dialogs/scaler/CDialogScaler.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/scaler/DialogBuilder.h"
#include "app/dialogs/templates/DialogTemplates.h"
#include "app/settings/AppSettings.h"
#include "controls/CTextProgressCtrl.h"
#include "platform/Trace.h"
#include "strings/LangTable.h"
#include "strings/UiLanguage.h"
#include "strings/UserLanguage.h"

namespace app {

namespace {

using namespace toolbox_id;

// Pairs a control with the string it shows; SetTexts walks the table again after each language
// change, so a text listed here follows the language.
struct ControlText {
    int32_t id;
    uint32_t text;
};

// The texts the dialog sets when it opens and after a language change.
constexpr ControlText kTexts[] = {
    {kFormatGroup, 432},   {kFormatCard, 433}, {kFwUpload, 434},     {kSetPassword, 441}, {kPasswordGroup, 442},
    {kOldLabel, 443},      {kNewLabel, 444},   {kConfirmLabel, 445}, {kAbout, 452},       {kMapApply, 129},
    {kLanguageApply, 129}, {kMapGroup, 117},   {kSpeedGroup, 122},   {kSpeedTest, 123},   {kLanguageGroup, 155},
};
constexpr uint32_t kCaptionText = 431;
// Texts for rows 0 and 1 of the map box, in that order.
constexpr uint32_t kGoogleMapText = 446;
constexpr uint32_t kChinaMapText = 118;

// Gives a position but no size: PlaceControls moves these controls and leaves them the size from
// the template.
struct Place {
    int32_t id;
    int x, y;
};

// Client positions the dialog gives its controls, whatever its template says.
constexpr Place kPlaces[] = {
    {kMapGroup, 10, 160},   {kMapCombo, 15, 180},       {kMapApply, 45, 210},       {kSpeedGroup, 170, 160},
    {kSpeedTest, 225, 195}, {kLanguageGroup, 350, 160}, {kLanguageCombo, 355, 180}, {kLanguageApply, 380, 210},
    {kTimeZone, 490, 180},  {kAbout, 540, 210},         {kFormatCard, 15, 70},      {kFwUpload, 15, 110},
};
// The base units the template's pixel boxes were drawn with (8-point Microsoft
// Sans Serif at 96 dpi). The dialog is a fixed 705 x 290 pixels, so its boxes stay
// those pixels whatever base units the font in use gives.
constexpr DialogBaseUnits kDesignUnits{5, 13};
constexpr int kClientWidth = 705;
constexpr int kClientHeight = 290;
// COLORREF keeps red in the lowest byte, so the background is red and the bar blue.
constexpr controls::COLORREF kProgressBackColor = 0x0000FF;
constexpr controls::COLORREF kProgressBarColor = 0xFF0000;
// A group's title sits on its frame's top line, inside the group's box, as the
// template's boxes were drawn for.
const char* const kGroupBoxStyle =
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 7px; padding: 0 2px; }";

// The refresh comes first so that a card put in or taken out since the last scan is reflected.
platform::DriveTable ScanDrives()
{
    platform::RefreshDrives();
    return platform::CurrentDrives();
}

// A cancelled file dialog gives an empty string. The path is UTF-8.
std::string ChooseFirmwareFile(QWidget* parent, const QString& title)
{
    return QFileDialog::getOpenFileName(parent, title, QString(), QStringLiteral("BIN files(*.bin);;*.* (*)"))
        .toStdString();
}

// No is the default button, so a stray Enter does not confirm, and whatever result is not Yes
// counts as a refusal.
bool AskYesNo(QWidget* parent, uint32_t textId)
{
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), UiText(textId),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace

// The order must follow the members of Services. Callers can pass other functions to the
// constructor, which lets the dialog run without real drives or message boxes.
CFormatDlg::Services CFormatDlg::DefaultServices() { return {ScanDrives, ChooseFirmwareFile, AskYesNo}; }

CFormatDlg::CFormatDlg(ToolboxHost& host, Services services, QWidget* parent)
    : QDialog(parent), m_host(host), m_services(std::move(services))
{
    DialogBuilder().Build(*this, kToolboxTemplate);
    m_driveCombo = FindControl<QComboBox>(*this, kDriveCombo);
    m_mapCombo = FindControl<QComboBox>(*this, kMapCombo);
    m_languageCombo = FindControl<QComboBox>(*this, kLanguageCombo);
    m_progress = FindControl<controls::CTextProgressCtrl>(*this, kProgress);
    m_timeZone = FindControl<QLabel>(*this, kTimeZone);
    m_oldPassword = FindControl<QLineEdit>(*this, kOldPassword);
    m_newPassword = FindControl<QLineEdit>(*this, kNewPassword);
    m_confirmPassword = FindControl<QLineEdit>(*this, kConfirmPassword);
    setStyleSheet(QString::fromLatin1(kGroupBoxStyle));
    // Needs the language box looked up above, as it connects to it directly.
    ConnectControls();
    // Keeps an open toolbox in step with the interface language; the texts are otherwise set once,
    // in OnInitDialog.
    WhenUiLanguageChanges(this, [this] { SetTexts(); });
}

CFormatDlg::~CFormatDlg()
{
    // The dialog can only go while a worker runs when its owner goes; the worker
    // still holds the dialog, so it is waited for (its message boxes are served).
    m_worker.Join();
}

void CFormatDlg::ConnectControls()
{
    const auto on = [this](int32_t id, auto handler) {
        connect(FindControl<QPushButton>(*this, id), &QPushButton::clicked, this, handler);
    };
    on(kFormatCard, [this] { OnFormatCard(); });
    // Three buttons share one handler and differ in the number they pass.
    on(kFwUpload, [this] { OnFwUpload(0); });
    on(kUpload120, [this] { OnFwUpload(120); });
    on(kUpload125, [this] { OnFwUpload(125); });
    on(kSetPassword, [this] { OnSetPassword(); });
    on(kSpeedTest, [this] { OnSpeedTest(); });
    on(kMapApply, [this] { OnMapApply(); });
    on(kLanguageApply, [this] { OnLanguageApply(); });
    on(kAbout, [this] { OnAbout(); });
    // A language picked but not yet applied shows its name in full too.
    connect(m_languageCombo, &QComboBox::currentIndexChanged, this, [this] { FitControlTexts(*this); });
}

int CFormatDlg::DoModal()
{
    return RunModal(*this, [this] { return OnInitDialog(); });
}

bool CFormatDlg::OnInitDialog()
{
    CDialogScaler scaler;
    scaler.Apply(DialogResources::Builtin(), this, dialog_id::kToolbox, 96.0);
    m_progress->hide();
    FillDriveList();
    m_progress->SetBkColor(kProgressBackColor);
    m_progress->SetBarColor(kProgressBarColor);
    FillMapCombo();
    FillLanguageCombo();
    // Comes after both combo boxes are filled: the map box needs its two rows to take texts, and
    // FillLanguageCombo settles the language the texts are loaded in.
    SetTexts();
    m_defaultVisible = m_host.Settings().File().Read(kMapEnableKey) == "1";
    // Runs after the scaler, so the fixed pixel layout is the one that stays.
    PlaceControls();
    return true;
}

void CFormatDlg::FillDriveList()
{
    m_drives.clear();
    CSourcegetDlg::EnumRemovableDrives(m_services.drives(), m_drives);
    // The first card name held by the host is the drive to preselect, if it is still among the
    // drives found.
    const std::vector<driver>& opened = m_host.CardNames();
    const std::u16string preselected = opened.empty() ? std::u16string() : FixedText(opened.front().name);
    m_driveCombo->clear();
    // The first drive is the fallback, and -1 leaves the box without a choice when there is none.
    // With drives E: and F: and F: held by the host, this starts at 0 and becomes 1.
    int selected = m_drives.empty() ? -1 : 0;
    for (const CSourcegetDlg::STRUCT_DRIVER& d : m_drives) {
        const std::u16string root = FixedText(d.root);
        if (!preselected.empty() && root == preselected)
            selected = m_driveCombo->count();
        // Added after the comparison above, where count() was still the index this item is about
        // to get.
        m_driveCombo->addItem(QString::fromStdU16String(root));
        platform::Trace("CFormatDlg::FillDriveList - %s\n",
                        m_driveCombo->itemText(m_driveCombo->count() - 1).toUtf8().constData());
    }
    // Set once the box is full, because Qt makes the first item added to an empty box current by
    // itself.
    m_driveCombo->setCurrentIndex(selected);
}

void CFormatDlg::FillMapCombo()
{
    m_mapCombo->clear();
    // Two blank rows hold the places; SetTexts names them, and can rename them later without
    // disturbing the choice.
    m_mapCombo->addItem(QString());
    m_mapCombo->addItem(QString());
    const int provider = m_host.Settings().Values().mapProvider;
    // A provider other than 1 selects row 0.
    m_mapCombo->setCurrentIndex(provider == 1 ? 1 : 0);
}

// A language of no listed row becomes English before any text is set.
void CFormatDlg::FillLanguageCombo()
{
    m_languageCombo->clear();
    // Runs parallel to the box: entry i is the language id of box row i. Unlisted table rows are
    // skipped, so a box index is not an index into g_LangTable.
    m_languageRows.clear();
    uint16_t current = GetUiLanguage();
    // An id of 0 means no language has been set yet, and the user's system language is tried
    // instead.
    if (current == 0)
        current = UserDefaultLangId();
    if (!FindListedLanguage(current))
        current = kLangEnglish;
    // Stored even if unchanged, so that a replaced id takes effect for the texts loaded
    // afterwards.
    SetUiLanguage(current);
    for (const LANG_ENTRY& row : g_LangTable) {
        if (row.listed == 0)
            continue;
        m_languageCombo->addItem(QString::fromUtf8(row.name));
        m_languageRows.push_back(row.langId);
        if (row.langId == current)
            m_languageCombo->setCurrentIndex(m_languageCombo->count() - 1);
    }
}

void CFormatDlg::SetTexts()
{
    setWindowTitle(UiText(kCaptionText));
    for (const ControlText& t : kTexts)
        SetControlText(*this, t.id, UiText(t.text));
    m_mapCombo->setItemText(0, UiText(kGoogleMapText));
    m_mapCombo->setItemText(1, UiText(kChinaMapText));
    // The line is composed from a translated string, so it has to be rebuilt with the other texts.
    SetTimeZoneLine();
    // Last, because the fitting has to see the new texts.
    FitControlTexts(*this);
}

void CFormatDlg::SetTimeZoneLine()
{
    const std::string line = TimeZoneLine(LoadUiString(toolbox_text::kTimeZoneIs), m_host.CardTimeZone());
    platform::Trace("CFormatDlg::SetTimeZoneLine - '%s'\n", line.c_str());
    m_timeZone->setText(QString::fromStdString(line));
}

void CFormatDlg::PlaceControls()
{
    // First pass: each template item gets its box back in pixels. A dialog unit is a quarter of
    // the base width and an eighth of the base height, so with 5 x 13 an item of 40 x 16 units
    // measures 50 x 26 pixels.
    for (const DialogItem& item : kToolboxTemplate.items)
        if (QWidget* control = FindControl(*this, item.id))
            PlaceControl(control, PixelsOf(item.x, item.y, item.cx, item.cy, kDesignUnits));
    // Second pass: must follow the first, which would otherwise put these controls back to their
    // template positions.
    for (const Place& p : kPlaces)
        if (QWidget* control = FindControl(*this, p.id))
            control->move(p.x, p.y);
    FindControl(*this, kLanguageGroup)->show();
    m_languageCombo->show();
    resize(kClientWidth, kClientHeight);
    // Fitted again because the boxes have changed since SetTexts did it.
    FitControlTexts(*this);
}

std::string CFormatDlg::DriveText() const { return m_driveCombo->currentText().toStdString(); }

void CFormatDlg::OnClose()
{
    // While a worker runs the dialog stays open, because the worker still uses it.
    if (Busy())
        return;
    driver current;
    SetFixedText(current.name, m_driveCombo->currentText().toStdU16String());
    // The list shrinks or grows to exactly one entry, the drive now chosen, which FillDriveList
    // preselects next time. With no drive in the box the entry's name is empty and preselects
    // nothing.
    m_host.CardNames().assign(1, current);
    // The base class is named explicitly: a plain done() is the override below, which calls
    // OnClose again without end.
    QDialog::done(QDialog::Accepted);
}

// Every way of closing ends as the close box does, and none while a worker runs.
void CFormatDlg::done(int) { OnClose(); }

// Escape comes through here and so also stores the chosen drive and ends as Accepted.
void CFormatDlg::reject() { OnClose(); }

void CFormatDlg::closeEvent(QCloseEvent* event)
{
    if (Busy()) {
        // Without this the window would disappear although OnClose had refused to end the dialog.
        event->ignore();
        return;
    }
    OnClose();
    event->accept();
}

}  // namespace app
