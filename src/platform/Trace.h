#pragma once
// Trace output of the engine.
//
// Trace() is the engine's own printf-style trace: the text (at most 511
// characters) goes to the debug output and, while it is open, to the trace file.
// TraceAt() is the source-and-line trace of the lower layers: debug output only.
// The debug output is standard error when ZRPLAY_DEBUG_OUTPUT is set to a
// non-empty value, otherwise nowhere; a listener installed by a test sees it all.
#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceV(const char* format, va_list args);
void TraceAt(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Opens the trace file for writing, truncating it; false when it cannot be opened.
bool OpenTraceFile(const std::string& path);
void CloseTraceFile();
bool TraceFileOpen();

// Receives every line sent to the debug output; an empty function removes it.
using TraceListener = std::function<void(std::string_view)>;
void SetTraceListener(TraceListener listener);

}  // namespace platform

#define ZR_TRACE_AT(...) ::platform::TraceAt(__FILE__, __LINE__, __VA_ARGS__)
