// main() of the controls suite: the shared pins (time zone, locale), plus what
// widgets need to run headless: the offscreen platform, a private runtime
// folder, and one QApplication for all tests.
#include <gtest/gtest.h>

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

static void PinEnvironment()
{
    setenv("TZ", "Europe/Berlin", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    tzset();
    std::setlocale(LC_ALL, "C.UTF-8");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt wants a runtime folder only its user can enter.
    std::string runtime = "/tmp/zrplay-controls-XXXXXX";
    if (mkdtemp(runtime.data()))
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

int main(int argc, char** argv)
{
    PinEnvironment();
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
        rmdir(runtime);
    return result;
}
