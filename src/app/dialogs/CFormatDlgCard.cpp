// The toolbox's card operations: the full format and the speed test on a
// worker thread, the firmware upload and the password change on the interface
// thread, all on the main window's controller slot 0.
#include "app/dialogs/CFormatDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs/ControlText.h"
#include "app/dialogs/FirmwareFile.h"
#include "app/dialogs/ToolboxHost.h"
#include "app/dialogs/ToolboxMessages.h"
#include "app/dialogs/UiMessage.h"
#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/templates/DialogIds.h"
#include "controls/CTextProgressCtrl.h"
#include "playback/ZR.h"
#include "storage/ZrfsCardLayout.h"

namespace app {

namespace {

using namespace toolbox_id;
using Icon = platform::NoticeIcon;

// The controls of card operations: none of them may start one while a worker runs.
constexpr int32_t kCardControls[] = {kDriveCombo, kFormatCard,  kFwUpload, kUpload120,
                                     kUpload125,  kSetPassword, kSpeedTest};
constexpr int kProgressWidth = 200;
constexpr int kProgressHeight = 20;

char LetterOf(const std::string& drive) { return drive.empty() ? '?' : drive[0]; }

// The FAT16 area the format writes at card byte 0: the volume before the
// firmware slots, whose total-sector field the format sets to the card's size.
std::vector<uint8_t> Fat16Template() { return zrfs::BuildFat16Area(zrfs::kFirmwareSlot1 / zrfs::kSectorSize); }

}  // namespace

void CFormatDlg::ProgressCallback(void* dialog, int percent)
{
    auto* self = static_cast<CFormatDlg*>(dialog);
    // A posted call that the dialog takes with it when it goes.
    QMetaObject::invokeMethod(
        self, [self, percent] { self->m_progress->SetPos(percent); }, Qt::QueuedConnection);
}

void CFormatDlg::ShowProgressAt(int x, int y)
{
    m_progress->setGeometry(x, y, kProgressWidth, kProgressHeight);
    m_progress->show();
}

void CFormatDlg::EnableCardControls(bool enable)
{
    for (const int32_t id : kCardControls)
        FindControl(*this, id)->setEnabled(enable);
}

void CFormatDlg::ReturnToIdle()
{
    m_progress->hide();
    EnableCardControls(true);
    setEnabled(true);
}

bool CFormatDlg::StartWorker(std::function<void()> job, void (CFormatDlg::*finish)())
{
    m_busy = true;
    const bool started = m_worker.Start([this, job = std::move(job), finish] {
        job();
        QMetaObject::invokeMethod(
            this, [this, finish] { (this->*finish)(); }, Qt::QueuedConnection);
        return 0;
    });
    if (!started) {
        m_busy = false;
        ReturnToIdle();
    }
    return started;
}

void CFormatDlg::EndWorker()
{
    m_worker.Join();
    m_busy = false;
}

void CFormatDlg::OnFormatCard()
{
    if (Busy() || !SaveDefaultVisible())
        return;
    m_progress->SetPos(0);
    m_progress->SetPos(99);
    const std::string drive = DriveText();
    if (drive.empty() || !m_services.askYesNo(this, toolbox_text::kAskFormat))
        return;
    ShowProgressAt(195, 242);
    EnableCardControls(false);
    ZRCtrl* ctrl = m_host.CardController();
    StartWorker(
        [this, ctrl, drive] {
            const std::vector<uint8_t> templ = Fat16Template();
            int code = CDiskSystem::kFailed;
            const bool done = ZR_FormatCard(ctrl, drive.c_str(), templ.data(), int64_t(templ.size()),
                                            &CFormatDlg::ProgressCallback, this, &code);
            for (const ToolboxNotice& n : FormatNotices(done, code))
                ShowToolboxNotice(n, LetterOf(drive));
        },
        &CFormatDlg::OnToolboxCloseApp);
}

// Whatever the format did, the card is no longer what the window had open, so
// the program ends.
void CFormatDlg::OnToolboxCloseApp()
{
    EndWorker();
    m_cardChanged = true;
    OnClose();
    m_host.CloseProgram();
}

void CFormatDlg::OnSpeedTest()
{
    const std::string drive = DriveText();
    if (Busy() || drive.empty())
        return;
    setEnabled(false);
    ShowProgressAt(135, 244);
    ZRCtrl* ctrl = m_host.CardController();
    StartWorker(
        [this, ctrl, drive] {
            const int result = ZR_SpeedTest(ctrl, drive.c_str(), &CFormatDlg::ProgressCallback, this);
            if (const std::optional<ToolboxNotice> n = SpeedTestNotice(result))
                ShowToolboxNotice(*n, LetterOf(drive));
        },
        &CFormatDlg::OnToolboxTestDone);
}

void CFormatDlg::OnToolboxTestDone()
{
    EndWorker();
    ReturnToIdle();
}

void CFormatDlg::OnFwUpload(int slotMiB)
{
    if (Busy())
        return;
    const std::string drive = DriveText();
    if (!SaveDefaultVisible() || drive.empty() || !m_services.askYesNo(this, toolbox_text::kAskUpload))
        return;
    const std::string file = m_services.chooseFirmwareFile(this, UiText(toolbox_text::kChooseFirmware));
    if (file.empty())
        return;
    const uint32_t bodySum = FirmwareChecksum(file, ChecksumPart::kBody);
    if (bodySum == 0) {
        ShowUiMessage(toolbox_text::kInvalidFile, Icon::kWarning);
        return;
    }
    const uint32_t fileSum = FirmwareChecksum(file, ChecksumPart::kWhole);
    if (const std::optional<std::vector<uint8_t>> image = ReadFirmwareImage(file)) {
        const int result = ZR_UploadFirmware(m_host.CardController(), drive.c_str(), image->data(),
                                             int64_t(image->size()), fileSum, bodySum, slotMiB);
        ShowToolboxNotice(FirmwareNotice(result), LetterOf(drive));
    } else {
        // Gone or changed since its sums were taken.
        ShowUiMessage(toolbox_text::kInvalidFile, Icon::kWarning);
    }
    OnClose();
}

void CFormatDlg::OnSetPassword()
{
    if (Busy())
        return;
    const std::u16string oldPassword = m_oldPassword->text().toStdU16String();
    const std::u16string newPassword = m_newPassword->text().toStdU16String();
    if (newPassword != m_confirmPassword->text().toStdU16String()) {
        ShowUiMessage(toolbox_text::kPasswordsDiffer, Icon::kInformation);
        return;
    }
    const std::string drive = DriveText();
    if (!SaveDefaultVisible())
        return;
    const int result = ZR_SetPassword(m_host.CardController(), drive.c_str(), oldPassword, newPassword);
    for (QLineEdit* edit : {m_oldPassword, m_newPassword, m_confirmPassword})
        edit->clear();
    ShowToolboxNotice(PasswordNotice(result), LetterOf(drive));
}

}  // namespace app
