#pragma once
// "ToolBox": the user picks a removable drive (or a RAM disk of ZRPLAY_DRIVES)
// and formats it in the camera's layout, uploads firmware into a firmware
// slot, changes the card password and tests the card's speed; and chooses the
// map provider and the interface language. Every card operation runs on the
// main window's controller slot 0; the format and the speed test run on a
// worker thread, whose progress and end come back to the interface thread.
//
// While a worker runs the dialog cannot be closed by any means (its close box,
// Escape, done()), so the worker never reports to a dialog that is gone; its
// destructor waits for a worker that is still running.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/CSourcegetDlg.h"
#include "app/settings/SettingsKeys.h"
#include "platform/DriveTable.h"
#include "platform/Thread.h"

class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace controls {
class CTextProgressCtrl;
}

namespace app {

class ToolboxHost;

class CFormatDlg : public QDialog {
public:
    // The worker's completions, as the dialog's handlers are named after them.
    static constexpr uint32_t WM_TOOLBOX_CLOSEAPP = 0x2340;
    static constexpr uint32_t WM_TOOLBOX_TESTDONE = 0x2342;

    // What the dialog asks the outside world for; tests put in their own.
    struct Services {
        // The drives as the platform lists them now.
        std::function<platform::DriveTable()> drives;
        // An existing firmware file the user picks; empty when cancelled.
        std::function<std::string(QWidget* parent, const QString& title)> chooseFirmwareFile;
        // A Yes/No question with text `textId`, No the default; true for Yes.
        std::function<bool(QWidget* parent, uint32_t textId)> askYesNo;
    };
    // The platform's drives, Qt's file dialog and message box.
    static Services DefaultServices();

    CFormatDlg(ToolboxHost& host, Services services, QWidget* parent = nullptr);
    ~CFormatDlg() override;
    CFormatDlg(const CFormatDlg&) = delete;
    CFormatDlg& operator=(const CFormatDlg&) = delete;

    // Set-up, then the modal loop.
    int DoModal();
    bool OnInitDialog();
    // Every text in the current interface language; also after a language change.
    void SetTexts();

    // Handlers, by control.
    void OnFormatCard();
    // `slotMiB` 0 lets the image choose its slot; 120 and 125 name one.
    void OnFwUpload(int slotMiB);
    void OnSetPassword();
    void OnSpeedTest();
    void OnMapApply();
    void OnLanguageApply();
    void OnAbout();
    // Ends the dialog with OK, leaving its drive as the main window's card
    // drive; nothing while a worker runs.
    void OnClose();

    // Writes [GoogleMap] Enable back as read at set-up; false (message 310
    // shown) when the file did not take it.
    bool SaveDefaultVisible();

    // Called on the worker thread with the dialog as `dialog`: the progress bar
    // shows `percent` once the interface thread gets to it.
    static void ProgressCallback(void* dialog, int percent);

    bool Busy() const { return m_busy; }
    // Set once a format ran, whatever its result: the card may have changed.
    bool CardChanged() const { return m_cardChanged; }
    const std::vector<CSourcegetDlg::STRUCT_DRIVER>& Drives() const { return m_drives; }

    void done(int result) override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ConnectControls();
    void FillDriveList();
    void FillMapCombo();
    void FillLanguageCombo();
    void SetTimeZoneLine();
    void PlaceControls();
    std::string DriveText() const;
    void ShowProgressAt(int x, int y);
    void EnableCardControls(bool enable);
    void ReturnToIdle();
    // Runs `job` on the worker; `finish` runs on the interface thread once it has
    // returned. False, with nothing started, when no thread could be had.
    bool StartWorker(std::function<void()> job, void (CFormatDlg::*finish)());
    void EndWorker();
    void OnToolboxCloseApp();
    void OnToolboxTestDone();
    void WriteSetting(const SettingKey& key, const std::string& value);

    ToolboxHost& m_host;
    Services m_services;
    platform::Thread m_worker;
    bool m_busy = false;
    bool m_cardChanged = false;
    bool m_defaultVisible = false;
    std::vector<CSourcegetDlg::STRUCT_DRIVER> m_drives;
    std::vector<uint16_t> m_languageRows;  // the language id of each line of the language list

    QComboBox* m_driveCombo = nullptr;
    QComboBox* m_mapCombo = nullptr;
    QComboBox* m_languageCombo = nullptr;
    controls::CTextProgressCtrl* m_progress = nullptr;
    QLabel* m_timeZone = nullptr;
    QLineEdit* m_oldPassword = nullptr;
    QLineEdit* m_newPassword = nullptr;
    QLineEdit* m_confirmPassword = nullptr;
};

}  // namespace app
