/*
 * Formats trace text into fixed stack buffers and hands it to standard error, a listener and an
 * optional file. One TraceState holds these targets, and its mutex is taken after formatting, so
 * lines from several threads do not mix. TraceV writes to the file as well, while TraceAt stops at
 * the debug output.
 */
#include "platform/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

constexpr size_t kTraceBuffer = 512;

struct TraceState {
    std::mutex mutex;
    FILE* file = nullptr;
    TraceListener listener;
    bool toStderr = false;
    TraceState()
    {
        // Read once, when the state is first used; later changes of the variable have no effect.
        const char* env = std::getenv("ZRPLAY_DEBUG_OUTPUT");
        toStderr = env && *env;
    }
};

TraceState& State()
{
    static TraceState state;
    return state;
}

// The caller holds s.mutex, which is not recursive, so a listener must not call back into the
// trace functions.
void DebugOutput(TraceState& s, const char* text)
{
    if (s.toStderr)
        std::fputs(text, stderr);
    if (s.listener)
        s.listener(text);
}

}  // namespace

void TraceV(const char* format, va_list args)
{
    char buffer[kTraceBuffer];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    DebugOutput(s, buffer);
    if (s.file)
        std::fputs(buffer, s.file);
}

void Trace(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    TraceV(format, args);
    va_end(args);
}

void TraceAt(const char* file, int line, const char* format, ...)
{
    const char* slash = std::strrchr(file, '/');
    char text[kTraceBuffer];
    int used = std::snprintf(text, sizeof text, "%s(%d) : ", slash ? slash + 1 : file, line);
    if (used < 0 || static_cast<size_t>(used) >= sizeof text)
        used = 0;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + used, sizeof text - used, format, args);
    va_end(args);
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    DebugOutput(s, text);
}

bool OpenTraceFile(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "w");
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    // The previous file is closed even when the new one could not be opened, which leaves no trace
    // file.
    if (s.file)
        std::fclose(s.file);
    s.file = f;
    return f != nullptr;
}

void CloseTraceFile()
{
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
}

bool TraceFileOpen()
{
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    return s.file != nullptr;
}

void SetTraceListener(TraceListener listener)
{
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    s.listener = std::move(listener);
}

}  // namespace platform
