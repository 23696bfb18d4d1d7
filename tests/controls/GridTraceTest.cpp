// The grid's trace lines reach standard error only when the trace is asked
// for, as the engine's traces do.
#include "controls/grid/CGridCtrl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Runs in a process of its own: sets the switch (null: not set), moves a
// grid's focus, which traces, and leaves at once.
[[noreturn]] void TraceAFocusMove(const char* debugOutput)
{
    if (debugOutput)
        setenv("ZRPLAY_DEBUG_OUTPUT", debugOutput, 1);
    else
        unsetenv("ZRPLAY_DEBUG_OUTPUT");
    setenv("QT_FORCE_STDERR_LOGGING", "1", 1);  // not the journal, even without a terminal
    {
        controls::CGridCtrl grid(5, 3, 1, 0);
        grid.SetFocusCell(2, 1);
    }
    std::fflush(stderr);
    // main() does not get to remove the process's private runtime folder.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
        rmdir(runtime);
    std::_Exit(0);
}

TEST(GridTrace, DebugLinesReachStandardErrorOnlyWhenTheTraceIsAskedFor)
{
    // Each case in a freshly started process: the switch is read once.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto traced = testing::HasSubstr("SetFocusCell: nRow = 2, nCol = 1");
    EXPECT_EXIT(TraceAFocusMove(nullptr), testing::ExitedWithCode(0), testing::Not(traced));
    EXPECT_EXIT(TraceAFocusMove(""), testing::ExitedWithCode(0), testing::Not(traced));
    EXPECT_EXIT(TraceAFocusMove("1"), testing::ExitedWithCode(0), traced);
}

}  // namespace
