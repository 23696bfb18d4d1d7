/*
 * Installs itself as the trace listener for as long as the object lives, so that a test can ask
 * what was traced; the mutex lets lines arrive from other threads during a query.
 */
#pragma once
// Collects the debug-output trace lines while alive.
#include <mutex>
#include <string>
#include <vector>

#include "platform/Trace.h"

namespace testsupport {

class TraceCapture {
public:
    TraceCapture()
    {
        platform::SetTraceListener([this](std::string_view line) {
            std::lock_guard lock(m_mutex);
            m_lines.emplace_back(line);
        });
    }
    // The listener captures this, so it has to go before the lines and the mutex do.
    ~TraceCapture() { platform::SetTraceListener({}); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    bool Contains(const std::string& text)
    {
        std::lock_guard lock(m_mutex);
        for (const std::string& line : m_lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    bool Empty()
    {
        std::lock_guard lock(m_mutex);
        return m_lines.empty();
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}  // namespace testsupport
