#pragma once
// The main window of the window tests: made on an offscreen screen that the
// dialogs take as theirs, set up and shown, and closed with that screen
// given back.
#include <gtest/gtest.h>

#include <QRect>
#include <QTest>

#include <memory>

#include "app/main/CZRPLAYDlg.h"
#include "controls/CVxSkinDialog.h"

namespace apptest {

// Large enough for every display size.
inline constexpr QRect kLargeScreen(0, 0, 1920, 1080);

// The main window of `parts` on `screen`, set up and shown.
inline std::unique_ptr<app::CZRPLAYDlg> ShowMainWindow(app::MainWindowParts parts, QRect screen = kLargeScreen)
{
    controls::CVxSkinDialog::SetScreenSizeSource([screen] { return screen.size(); });
    auto dialog = std::make_unique<app::CZRPLAYDlg>(std::move(parts));
    dialog->Layout().SetScreen(screen);
    dialog->OnInitDialog();
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
}

// Ends what ShowMainWindow made.
inline void CloseMainWindow(std::unique_ptr<app::CZRPLAYDlg>& dialog)
{
    dialog.reset();
    controls::CVxSkinDialog::SetScreenSizeSource({});
}

}  // namespace apptest
