// Opening and closing a source: the card the start-up search finds, the
// choice of the source dialog (OPEN), dropped files and folders; the end of
// every failed opening is the window's no-source state.
#include "app/main/CZRPLAYDlg.h"

#include "app/dialogs/CSourcegetDlg.h"
#include "app/dialogs/CardPassword.h"
#include "app/dialogs/UiMessage.h"
#include "app/views/CColorCStatic.h"
#include "controls/CBitmapSlider.h"
#include "controls/CColorListCtrl.h"
#include "controls/CTextProgressCtrl.h"
#include "controls/CVxSkinButton.h"
#include "controls/grid/CGridCtrl.h"
#include "platform/Trace.h"
#include "playback/ZR.h"
#include "playback/ZRFileInfo.h"
#include "strings/UiLanguage.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <ctime>

namespace app {

namespace {

constexpr unsigned kTextNotFormatted = 301;
constexpr unsigned kTextNoVideo = 302;
constexpr unsigned kTextCheckDisk = 314;
constexpr unsigned kTextFileNotFound = 355;
constexpr unsigned kTextNoPrivilege = 357;
constexpr unsigned kTextOnRepeat = 150;
constexpr int kSourceFiles = 1;
constexpr int kSourceCard = 2;
constexpr uint8_t kTwoChannels = 5;

std::string Utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

std::string FirstCardName(const SourceSelection& s)
{
    return s.cardNames.empty() ? std::string() : Utf8(FixedText(s.cardNames[0].name));
}

// The computer's offset from UTC now, in whole hours toward zero.
int LocalOffsetHours()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff / 3600);
}

}  // namespace

// ---- the start-up card ---------------------------------------------------------

void CZRPLAYDlg::StartupCardSearch()
{
    CSourcegetDlg probe(m_source, m_slots, CSourcegetDlg::DefaultServices(m_settings), this);
    probe.ProbeDrives();
    for (const CSourcegetDlg::STRUCT_DRIVER& d : probe.Drives()) {
        const std::string root = Utf8(FixedText(d.root));
        // The password text is empty here: a card with a password is passed over.
        m_load.cardCheck = CheckCardPassword(m_slots.slot[0], root, m_source.cardPassword);
        if (!m_load.cardCheck)
            continue;
        m_load.cardDrive = root;
        m_source.kind = 'C';
        int device = -1, partition = -1;
        std::string path;
        if (!probe.GetDeviceNumber(root.empty() ? '\0' : root[0], device, partition, &path))
            return;
        const std::optional<std::string> address = CardSourceAddress(device);
        if (!address)
            return;
        int slot = 0;
        probe.OpenCardSource(slot, *address);
        driver name;
        SetFixedText(name.name, FixedText(d.root));
        m_source.cardNames.push_back(name);
        m_source.volumePath = path;
        OpenStartupCard();
        return;
    }
}

void CZRPLAYDlg::OpenStartupCard()
{
    CloseCurrentSource(false);
    MapReset();
    if (QWidget* toolbox = Control(kIdToolbox))
        toolbox->setEnabled(true);
    ZR_SetSourceType(m_playback.player, kSourceCard);
    if (m_load.cardDrive.empty() || !LoadCard(true)) {
        m_load.status.clear();
        OnSourceClosed();
        return;
    }
    FinishLoad();
}

// Opens the card of the first card name (the start-up card at start-up) and
// loads its list; false when it did not, after the message the opening
// shows. At start-up only the missing rights are reported.
bool CZRPLAYDlg::LoadCard(bool atStartup)
{
    const std::string drive = atStartup ? m_load.cardDrive : FirstCardName(m_source);
    const int r = ZR_OpenCard(drive.c_str(), m_source.cardPassword);
    if (r == 0) {
        ZR_Close(m_playback.player);
        m_load.listCount = ZR_LoadFileList(m_playback.player, nullptr);
        if (m_load.listCount > 0)
            return true;
        // An empty camera card still gets the computer's time zone.
        WriteTimeZone();
        if (!atStartup)
            ShowUiMessage(kTextNoVideo, platform::NoticeIcon::kWarning);
        return false;
    }
    // A card that did not open is not written to, whatever its answer.
    if (r == -8)
        ShowUiMessage(kTextNoPrivilege, platform::NoticeIcon::kWarning);
    else if (atStartup)
        return false;
    else if (r >= -3 && r <= -1)
        ShowDriveMessage(kTextCheckDisk, drive.empty() ? '?' : drive[0], platform::NoticeIcon::kWarning);
    else if (r == -7)
        ShowUiMessage(kTextNoVideo, platform::NoticeIcon::kWarning);
    else
        ShowUiMessage(kTextNotFormatted, platform::NoticeIcon::kWarning);
    return false;
}

// ---- OPEN and dropped paths ------------------------------------------------------

void CZRPLAYDlg::SelectSource(bool fromDrop)
{
    CloseCurrentSource(true);
    MapReset();
    if (!fromDrop) {
        // Whether the source dialog offers the password field.
        CSourcegetDlg probe(m_source, m_slots, CSourcegetDlg::DefaultServices(m_settings), this);
        probe.ProbeDrives();
        for (const CSourcegetDlg::STRUCT_DRIVER& d : probe.Drives()) {
            m_source.cardNeedsPassword = !CheckCardPassword(m_slots.slot[0], Utf8(FixedText(d.root)), u"");
            if (!m_source.cardNeedsPassword)
                break;
        }
        if (!m_parts.sourceDialog || m_parts.sourceDialog(*this, m_source, m_slots) != QDialog::Accepted) {
            OnSourceClosed();
            return;
        }
    }
    const bool files = m_source.kind == 'L' || m_source.kind == 'F';
    if (files) {
        SetUiState(10, 1);
        m_controls.seekBar->Enable(true);
        m_controls.volumeBar->Enable(true);
        ZR_SetSourceType(m_playback.player, kSourceFiles);
    } else {
        if (QWidget* toolbox = Control(kIdToolbox))
            toolbox->setEnabled(true);
        ZR_SetSourceType(m_playback.player, kSourceCard);
        m_load.cardCheck = VerifyCardPassword(m_slots.slot[0], FirstCardName(m_source), m_source.cardPassword);
    }
    const bool loaded = files ? LoadFiles() : m_load.cardCheck && LoadCard(false);
    if (!loaded) {
        m_load.status.clear();
        OnSourceClosed();
        return;
    }
    FinishLoad();
}

bool CZRPLAYDlg::LoadFiles()
{
    m_load.listCount = m_source.kind == 'F' ? ZR_LoadFile(m_playback.player, m_source.filePath.c_str())
                                            : ZR_LoadPathList(m_playback.player, m_source.pathList);
    if (m_load.listCount > 0)
        return true;
    ShowUiMessage(kTextFileNotFound, platform::NoticeIcon::kInformation);
    return false;
}

// A drop opens a source as OPEN does, and OPEN is off while a card job runs:
// closing the card under the job would cut it short.
void CZRPLAYDlg::OnDropFiles(const std::vector<std::string>& paths)
{
    if (JobBusy())
        return;
    m_source.pathList = paths;
    m_source.kind = 'L';
    SelectSource(true);
}

void CZRPLAYDlg::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CZRPLAYDlg::dropEvent(QDropEvent* e)
{
    std::vector<std::string> paths;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    e->acceptProposedAction();
    platform::Trace("CZRPLAYDlg::dropEvent - %d paths\n", int(paths.size()));
    if (!paths.empty())
        OnDropFiles(paths);
}

// The buttons are off while a card job runs, the video's menu offers them
// still: closing the source then would cut the job short.
void CZRPLAYDlg::OnBnClickedOpen()
{
    if (JobBusy())
        return;
    SelectSource(false);
    MapCreateline();
}

// ---- a loaded list ----------------------------------------------------------------

void CZRPLAYDlg::FinishLoad()
{
    const char kind = m_source.kind;
    if (kind == 'C')
        WriteTimeZone();
    ZR_SetDevicePath(m_slots.slot[0], m_source.volumePath.c_str());
    if (!FillGroupList()) {
        OnSourceClosed();
        return;
    }
    m_load.skipNext = 1;
    m_load.status = "Working";
    m_playback.speedIndex = 4;
    ZR_SetSpeed(m_playback.player, 4);
    int32_t index = 0;
    ZR_GetFirstFileInfo(m_playback.player, &index);
    if (kind == 'L' || kind == 'C')
        ZR_OpenListItem(m_playback.player, 0);  // stopped on its first frame
    m_playback.notPlaying = 1;
    m_load.skipNext = 0;
    RefreshPlayButton();
    if (kind == 'C')
        SetUiState(3, 0);
    ShowChannelButtonsFor(0);
    m_controls.groupList->setEnabled(true);
    m_controls.grid->setEnabled(true);
    SetGridDate();
}

void CZRPLAYDlg::ShowChannelButtonsFor(int clip)
{
    if (m_clips.Has(clip) && m_clips.Clip(clip).resolution == kTwoChannels) {
        SetUiState(9, 1);
        return;
    }
    // One camera: both channels, in the window's state as in the player's.
    SetUiState(8, 1);
    OnChannelBoth();
}

void CZRPLAYDlg::HighlightChannel(int id)
{
    for (int channel : {kIdChannel1, kIdChannel2, kIdChannelBoth})
        if (controls::CVxSkinButton* b = Button(channel)) {
            b->SetManualHighlight(true);
            b->SetHighlight(channel == id);
        }
}

void CZRPLAYDlg::WriteTimeZone()
{
    const std::string drive = m_load.cardDrive.empty() ? FirstCardName(m_source) : m_load.cardDrive;
    m_load.timeZoneWritten = ZR_SetTimeZone(m_slots.slot[0], drive.c_str(), LocalOffsetHours());
}

// ---- closing ----------------------------------------------------------------------

void CZRPLAYDlg::CloseCurrentSource(bool selecting)
{
    const char kind = m_source.kind;
    if (kind == 'C' || kind == 'F' || kind == 'L') {
        if (selecting) {
            m_playback.rotate = false;
            ZR_SetRotate180(0);
            RepeatOff();
            // The next card is the one the source dialog names.
            m_load.cardDrive.clear();
        }
        StopAndCloseCard();
    }
    ResetToNoSource();
}

void CZRPLAYDlg::RepeatOff()
{
    m_layout.SetRepeatMode(0);
    if (QWidget* repeat = Control(kIdRepeat))
        repeat->setToolTip(QString::fromStdString(LoadUiString(kTextOnRepeat)));
    ZR_SetLoopRange(m_playback.player, -1, -1);
}

void CZRPLAYDlg::StopAndCloseCard()
{
    ZR_Stop(m_playback.player);
    ZR_Close(m_playback.player);
    ZR_CloseCard();
    m_playback.notPlaying = 1;
    RefreshPlayButton();
}

void CZRPLAYDlg::FreeGSensorCopy()
{
    m_gsensorCopy.samples.clear();
    m_gsensorCopy.headerSize = 0;
}

void CZRPLAYDlg::ResetToNoSource()
{
    FreeGSensorCopy();
    ClearGpsValues();
    ZR_CloseSource(m_slots.slot[0]);
    m_source.cardPassword.clear();
    m_load.status.clear();
    m_load.skipNext = 0;
    if (QWidget* view = m_controls.views[0])
        view->update();
    m_nav.jumpDirection = m_nav.jumpDistance = m_nav.currentClip = 0;
    m_nav.dblClickMark = m_nav.headerClick = false;
    m_clips.Clear();
    EmptyListAndGrid();
    if (m_controls.progress)
        m_controls.progress->hide();
    if (QWidget* open = Control(kIdOpen))
        open->setEnabled(true);
    SetUiState(2, 0);
}

void CZRPLAYDlg::OnSourceClosed()
{
    // The queue served below may hold another WM_SOURCE_CLOSED (the card
    // watchdog and a failed opening can both end a source).
    if (m_load.closing || m_load.destroyed)
        return;
    m_load.closing = true;
    platform::Trace("CZRPLAYDlg::OnSourceClosed\n");
    StopAndCloseCard();
    ResetToNoSource();
    if (controls::CBitmapSlider* seek = m_controls.seekBar) {
        seek->SetPos(0);
        seek->Enable(false);
    }
    ServeQueueDroppingPlayNext();
    // The worker stopped with the source; whatever it still said has been
    // served above, and nothing follows: a job it never ended ends here.
    if (JobBusy())
        EndJob();
    // After the queue: a GPS value that waited there must not show again.
    ClearGpsValues();
    update();
    m_load.closing = false;
}

void CZRPLAYDlg::OnBnClickedToolbox()
{
    if (JobBusy())
        return;
    if (m_playback.notPlaying != 1)
        OnBnClickedPlayPause();
    if (!m_parts.toolbox || !m_parts.toolbox(*this))
        return;
    MapReset();
    ZR_CloseSource(m_slots.slot[0]);
    update();
    if (QWidget* open = Control(kIdOpen))
        open->setEnabled(true);
    for (int id : {kIdPlay, kIdStop, kIdSnapshot, kIdSave, kIdSlow, kIdFast})
        if (QWidget* b = Control(id))
            b->setEnabled(false);
}

}  // namespace app
