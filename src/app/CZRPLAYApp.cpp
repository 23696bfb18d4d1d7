#include "app/CZRPLAYApp.h"

#include "app/main/CZRPLAYDlg.h"
#include "app/map/MapSandbox.h"
#include "app/map/MapScheme.h"
#include "controls/CVxSkinDialog.h"
#include "controls/base/FontSubstitutes.h"
#include "platform/qt/QtNoticeHandler.h"
#include "platform/qt/QtOsdCanvas.h"
#include "platform/qt/SoundOutput.h"
#include "playback/CAudioOut.h"
#include "strings/UiLanguage.h"

#include "platform/Trace.h"

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace app {

CZRPLAYApp theApp;

namespace {

// The threads of the process besides the calling one, by name, from the
// kernel's list: the trace tells whether anything outlived the windows.
std::string OtherThreads()
{
    std::error_code ec;
    std::string names;
    const std::string self = std::to_string(gettid());
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->path().filename() == self)
            continue;
        std::ifstream comm(it->path() / "comm");
        std::string name;
        std::getline(comm, name);
        names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

}  // namespace

CZRPLAYApp::CZRPLAYApp() = default;
CZRPLAYApp::~CZRPLAYApp() = default;

int CZRPLAYApp::Run(int& argc, char** argv)
{
    // The map page's scheme and browser must be set before the application exists.
    MapScheme::Register();
    PrepareMapBrowser(::geteuid());
    m_qtApp = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zrplay"));
    // The main window ends the program, not the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    InitInstance();
    const int code = ExitInstance();
    m_notices.reset();
    m_qtApp.reset();
    const std::string others = OtherThreads();
    platform::Trace("zrplay: exit code %d, other threads: %s\n", code, others.empty() ? "none" : others.c_str());
    return code;
}

bool CZRPLAYApp::InitInstance()
{
    controls::InstallFontSubstitutes();
    platform::qt::InstallSoundOutput();
    platform::QtOsdCanvas::Install();
    m_notices = std::make_unique<platform::QtNoticeHandler>();
    InitUiLanguage();

    auto dialog = std::make_unique<CZRPLAYDlg>();
    m_pMainDlg = dialog.get();
    m_notices->SetParent(dialog.get());
    controls::CVxSkinDialog::SetDisplaySizeSwitch([this] {
        if (m_pMainDlg)
            m_pMainDlg->OnDisplaySize();
    });
    dialog->DoModal();
    controls::CVxSkinDialog::SetDisplaySizeSwitch({});
    m_notices->SetParent(nullptr);
    m_pMainDlg = nullptr;
    dialog.reset();
    return false;
}

int CZRPLAYApp::ExitInstance()
{
    // The sound buffer feeds a Qt sink: it goes while Qt is still there.
    g_AudioOut.ReleaseBuffer();
    return 0;
}

}  // namespace app
