#pragma once
// "Select Disk": the user picks what to play, a camera card on a removable
// drive (or a RAM disk of ZRPLAY_DRIVES), one AVI file or a folder, and types
// the card's password. Apply writes the choice into the main window's
// SourceSelection and, for a card, opens a card source on its controller
// slot 0. The main window also uses an instance it never shows to probe the
// drives and to open a card source.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/SourceRecords.h"
#include "app/dialogs/SourceSelection.h"
#include "platform/DriveTable.h"

namespace app {
class AppSettings;
}

class QCloseEvent;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace app {

// "car2://N" for device number `number`, or nothing when it does not fit the
// address's one digit (the card source keeps the drive as one digit).
std::optional<std::string> CardSourceAddress(int number);

class CSourcegetDlg : public QDialog {
public:
#pragma pack(push, 1)
    struct STRUCT_DRIVER {
        int32_t used = 0;         // [0x000] always 1
        char16_t root[260] = {};  // [0x004] "X:\", zero-terminated
    };
#pragma pack(pop)
    static_assert(sizeof(STRUCT_DRIVER) == 524, "STRUCT_DRIVER is 524 bytes");

    // What the dialog asks the outside world for; tests put in their own.
    struct Services {
        // The drives as the platform lists them now.
        std::function<platform::DriveTable()> drives;
        // An existing AVI file the user picks, empty when cancelled.
        std::function<std::string(QWidget* parent)> chooseAviFile;
        // The backup folder from the settings file, empty when unset.
        std::function<std::string()> readFolder;
        // Lets the user pick the backup folder and stores it; the stored path,
        // or nothing when cancelled or not stored (the failure has been shown).
        std::function<std::optional<std::string>()> browseFolder;
    };
    // The platform's drives, Qt's file dialog, and the main window's settings
    // (their backup-folder chooser, which also sets the folder-chosen flag).
    static Services DefaultServices(AppSettings& settings);

    // `main` receives the choice, `controllers` the card source it opens.
    CSourcegetDlg(SourceSelection& main, ControllerSlots& controllers, Services services, QWidget* parent = nullptr);

    // Set-up, then the modal loop; QDialog::Accepted after Apply.
    int DoModal();
    bool OnInitDialog();

    // Every removable drive and RAM disk of `table`, A: never, in table order.
    static void EnumRemovableDrives(const platform::DriveTable& table, std::vector<STRUCT_DRIVER>& drives);
    // One card-drive source per used drive entry.
    static void FillSources(const std::vector<STRUCT_DRIVER>& drives, std::vector<STRUCT_SOURCE>& sources);
    // Lists the drives into the dialog's own lists without showing anything; true.
    bool ProbeDrives();
    // The drive's device number (its place in the drive table) and partition
    // (always 0, a card has no partition table), and the device path the engine
    // opens; false when the drive is not listed or its device does not open.
    bool GetDeviceNumber(char letter, int& device, int& partition, std::string* path = nullptr) const;
    // Makes the controller of slot `index` when it is empty and opens `address`
    // on it; the index moves past the slot and the controller count grows.
    // True when the controller took the address as a card source.
    bool OpenCardSource(int& index, const std::string& address);

    // Handlers, by control.
    void OnDisk();
    void OnFile();
    void OnPath();
    void OnSelChangeDrive();
    void OnBrowseFile();
    void OnBrowseFolder();
    void OnApply();
    void OnClose();

    char Kind() const { return m_kind; }
    const std::vector<STRUCT_DRIVER>& Drives() const { return m_drives; }
    const std::vector<STRUCT_SOURCE>& Sources() const { return m_sources; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ConnectControls();
    void SetTexts();
    void FillDriveCombo();
    void Check(QRadioButton* on);
    bool ApplyFile();
    bool ApplyFolder();
    bool ApplyCard();
    bool OpenChosenCard();

    SourceSelection& m_main;
    ControllerSlots& m_controllers;
    Services m_services;
    STRUCT_SOURCE& m_result;
    std::vector<STRUCT_DRIVER> m_drives;
    std::vector<STRUCT_SOURCE> m_sources;
    char m_kind = 'C';

    QRadioButton* m_disk = nullptr;
    QRadioButton* m_file = nullptr;
    QRadioButton* m_path = nullptr;
    QComboBox* m_driveCombo = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_fileEdit = nullptr;
    QLineEdit* m_folderEdit = nullptr;
};

}  // namespace app
