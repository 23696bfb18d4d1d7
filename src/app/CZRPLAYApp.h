#pragma once
// The application object: the process's Qt application and the services the
// engine and the windows need, the main window run modally, and the end in
// the order the engine's globals need.

#include <memory>

class QApplication;

namespace platform {
class QtNoticeHandler;
}

namespace app {

class CZRPLAYDlg;

class CZRPLAYApp {
public:
    CZRPLAYApp();
    ~CZRPLAYApp();
    CZRPLAYApp(const CZRPLAYApp&) = delete;
    CZRPLAYApp& operator=(const CZRPLAYApp&) = delete;

    // The whole program: the application, InitInstance, ExitInstance. The exit code.
    int Run(int& argc, char** argv);

    // Sets up the interface, runs the main window modally and destroys it.
    // False: the program ends once the main window has closed.
    bool InitInstance();
    // Releases what the engine holds of Qt while the application still
    // exists; answers the exit code (0).
    int ExitInstance();

    // The main window while it runs; null before and after. (The interface
    // language is the strings layer's one value: GetUiLanguage.)
    CZRPLAYDlg* m_pMainDlg = nullptr;

private:
    std::unique_ptr<QApplication> m_qtApp;
    std::unique_ptr<platform::QtNoticeHandler> m_notices;
};

// The one application object.
extern CZRPLAYApp theApp;

}  // namespace app
