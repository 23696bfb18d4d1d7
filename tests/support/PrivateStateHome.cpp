/*
 * Creates a temporary state folder on first use, exports it as XDG_STATE_HOME, and removes it at
 * process exit.
 */
#include "support/PrivateStateHome.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Trace.h"

namespace zrtest {

namespace {

std::string& Folder()
{
    static std::string dir;
    return dir;
}

void RemoveFolder()
{
    platform::CloseTraceFile();
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

}  // namespace

const std::string& PrivateStateHome()
{
    std::string& dir = Folder();
    if (dir.empty()) {
        char pattern[] = "/tmp/zrplay-state-XXXXXX";
        if (mkdtemp(pattern)) {
            dir = pattern;
            // Folder's static string was built before this registration, so it still exists when
            // the handler runs. The /tmp fallback registers no handler and is never removed.
            std::atexit(RemoveFolder);
        } else {
            dir = "/tmp";
        }
        setenv("XDG_STATE_HOME", dir.c_str(), 1);
    }
    return dir;
}

}  // namespace zrtest
