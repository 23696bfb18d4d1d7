#pragma once
// The about box (dialog 100): the program's icon, its version and a second
// line, and OK.
#include <QDialog>

namespace app {

class CAboutDlg : public QDialog {
public:
    static constexpr const char* kVersionText = "V7 Urazoz Version 2.42 Release";
    static constexpr const char* kSecondLineText = "Player and card manager for the V7 car camera";

    explicit CAboutDlg(QWidget* parent = nullptr);

    // Set-up, then the modal loop.
    int DoModal();
    bool OnInitDialog();
};

}  // namespace app
