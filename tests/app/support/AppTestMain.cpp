// main() of the application suite: the shared pins (time zone, locale), what
// widgets need to run headless (the offscreen platform, a private runtime
// folder), a private settings folder, and one QApplication for all tests.
#include <gtest/gtest.h>

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string MakePrivateFolder(const char* pattern)
{
    std::string path = pattern;
    return mkdtemp(path.data()) ? path : std::string();
}

void PinEnvironment(std::string& runtime, std::string& config, std::string& scratch)
{
    setenv("TZ", "Europe/Berlin", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    tzset();
    std::setlocale(LC_ALL, "C.UTF-8");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt wants a runtime folder only its user can enter.
    runtime = MakePrivateFolder("/tmp/zrplay-app-run-XXXXXX");
    if (!runtime.empty())
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The settings file never lands beside the test binary.
    config = MakePrivateFolder("/tmp/zrplay-app-config-XXXXXX");
    if (!config.empty())
        setenv("ZRPLAY_CONFIG_DIR", config.c_str(), 1);
    // testing::TempDir() of each process its own: the tests' output folders
    // have fixed names, and other runs of the suite may share this machine.
    scratch = MakePrivateFolder("/tmp/zrplay-app-tmp-XXXXXX");
    if (!scratch.empty())
        setenv("TEST_TMPDIR", (scratch + "/").c_str(), 1);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string runtime, config, scratch;
    PinEnvironment(runtime, config, scratch);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    for (const std::string& folder : {runtime, config, scratch})
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    return result;
}
