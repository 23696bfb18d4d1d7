#pragma once
// "BackUp": the recordings of the selected group (the damaged ones for a
// repair, the locked ones for an unlock) in a check list, the size of the
// ticked ones, SaveAll, and SaveFile, which turns the ticked rows into job
// records and has the main window start the job in its current mode.
#include <vector>

#include "app/dialogs/BackupHost.h"
#include "app/dialogs/BackupRows.h"
#include "controls/CVxSkinDialog.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;

namespace controls {
class CColorListCtrl;
}

namespace app {

class CBackUpDlg : public controls::CVxSkinDialog {
public:
    // `host` must outlive the dialog: the destructor still tells it when no
    // job was handed over.
    explicit CBackUpDlg(BackupHost& host, QWidget* parent = nullptr);
    ~CBackUpDlg() override;

    // Set-up, then the modal loop; ends as Accepted whichever way it closes.
    int DoModal();
    bool OnInitDialog() override;

    // Handlers, by control.
    void OnItemChanged();  // a row of the list changed: the size label follows the ticks
    void OnSaveAll();
    void OnSaveFile();
    void OnClose();

    JobKind Mode() const { return m_mode; }
    const std::vector<BackupRow>& Rows() const { return m_rows; }
    bool JobStarted() const { return m_jobStarted; }
    bool LockedSeen() const { return m_lockedSeen; }

protected:
    // The close box and Escape end the dialog as OK does, without a job.
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetTexts();
    void SetModeTexts();
    void SetUpList();
    void FillList();
    std::vector<bool> Ticked() const;
    bool RefuseRecords(RecordsStatus status);

    BackupHost& m_host;
    JobKind m_mode = JobKind::kExport;
    std::vector<BackupRow> m_rows;
    bool m_lockedSeen = false;
    bool m_allTicked = false;
    bool m_jobStarted = false;
    bool m_filling = false;
    std::vector<bool> m_ticked;  // the ticks the size label shows

    controls::CColorListCtrl* m_list = nullptr;
    QPushButton* m_saveFile = nullptr;
    QCheckBox* m_saveAll = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QRadioButton* m_channel1 = nullptr;
    QRadioButton* m_channel2 = nullptr;
    QRadioButton* m_channelBoth = nullptr;
};

}  // namespace app
