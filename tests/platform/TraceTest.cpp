/*
 * Captures trace lines through a listener and checks their length limit, their source prefix and
 * which of them reach the trace file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Trace.h"

namespace {

struct CapturedTrace {
    std::vector<std::string> lines;
    CapturedTrace()
    {
        // The listener holds `this`, so the destructor has to remove it before `lines` goes. The
        // text is copied because a view need not stay valid after the call.
        platform::SetTraceListener([this](std::string_view s) { lines.emplace_back(s); });
    }
    ~CapturedTrace() { platform::SetTraceListener({}); }
};

}  // namespace

TEST(Trace, FormatsIntoAtMost511Characters)
{
    CapturedTrace capture;
    platform::Trace("frame %d of %s\n", 3, "x.avi");
    platform::Trace("%s", std::string(2000, 'a').c_str());
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines[0], "frame 3 of x.avi\n");
    EXPECT_EQ(capture.lines[1].size(), 511u);
}

TEST(Trace, SourceLineTraceNamesFileAndLineAndSkipsTheTraceFile)
{
    const std::string path = testing::TempDir() + "trace_test.txt";
    ASSERT_TRUE(platform::OpenTraceFile(path));
    CapturedTrace capture;
    ZR_TRACE_AT("value %d\n", 7);
    platform::Trace("engine line\n");
    // Closed before the file is read back, so that buffered text is on disk.
    platform::CloseTraceFile();

    ASSERT_EQ(capture.lines.size(), 2u);
    // The prefix is checked in two pieces, leaving the folder and the line number free to change.
    EXPECT_NE(capture.lines[0].find("TraceTest.cpp("), std::string::npos);
    EXPECT_NE(capture.lines[0].find(") : value 7\n"), std::string::npos);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "engine line\n");
}

TEST(Trace, FileThatCannotBeOpenedLeavesTracingToTheDebugOutput)
{
    EXPECT_FALSE(platform::OpenTraceFile("/nonexistent-dir/zr/debug.txt"));
    EXPECT_FALSE(platform::TraceFileOpen());
    CapturedTrace capture;
    // The failed open must not stop the listener from getting lines.
    platform::Trace("still here\n");
    EXPECT_EQ(capture.lines.size(), 1u);
}
