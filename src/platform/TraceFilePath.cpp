/*
 * Derives the trace file's path from the environment and opens it through OpenTraceFile. An empty
 * string carries the lack of a usable folder from AbsoluteEnv up to OpenDefaultTraceFile, which
 * then gives up before touching the disk.
 */
#include "platform/TraceFilePath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Trace.h"

namespace platform {

namespace {

// XDG folders must be absolute; a relative one is to be ignored.
std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

}  // namespace

std::string TraceFilePath()
{
    std::string state = AbsoluteEnv("XDG_STATE_HOME");
    if (state.empty()) {
        const std::string home = AbsoluteEnv("HOME");
        if (home.empty())
            return {};
        state = home + "/.local/state";
    }
    return state + "/zrplay/debug.txt";
}

bool OpenDefaultTraceFile()
{
    const std::filesystem::path path = TraceFilePath();
    if (path.empty())
        return false;
    std::error_code error;
    // Folders that already exist are no error; the error_code overload reports failures without
    // throwing.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return false;
    return OpenTraceFile(path.string());
}

}  // namespace platform
