// main() of the map page suite: what Qt WebEngine needs to run headless here
// (the offscreen platform, a private runtime folder, no sandbox as root,
// Chromium's flags after --webEngineArgs), our page scheme registered before
// the application exists, and the sanitizer settings WebEngine needs, which
// only this executable gets.
#include <gtest/gtest.h>

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/map/MapScheme.h"

// WebEngine frees some objects through a base of another size, and keeps
// caches of its own and fontconfig's alive until the process ends.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6WebEngineCore\nleak:libfontconfig\n"; }

namespace {

std::string MakePrivateFolder(const char* pattern)
{
    std::string path = pattern;
    return mkdtemp(path.data()) ? path : std::string();
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("TZ", "Europe/Berlin", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    tzset();
    std::setlocale(LC_ALL, "C.UTF-8");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string runtime = MakePrivateFolder("/tmp/zrplay-map-run-XXXXXX");
    if (!runtime.empty())
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    testing::InitGoogleTest(&argc, argv);

    app::MapScheme::Register();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    std::vector<char*> args(argv, argv + argc);
    char webEngineArgs[] = "--webEngineArgs", noGpu[] = "--disable-gpu";
    args.push_back(webEngineArgs);
    args.push_back(noGpu);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    int result = 0;
    {
        QApplication app(count, args.data());
        result = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    if (!runtime.empty())
        std::filesystem::remove_all(runtime, ignored);
    return result;
}
