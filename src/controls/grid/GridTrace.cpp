#include "controls/grid/GridTrace.h"

#include <cstdlib>

namespace controls {

namespace {

// The same switch as the engine's debug output; below the threshold a
// category's lines are off unless a logging rule turns them on.
QtMsgType GridTraceThreshold()
{
    const char* env = std::getenv("ZRPLAY_DEBUG_OUTPUT");
    return env && *env ? QtDebugMsg : QtInfoMsg;
}

}  // namespace

Q_LOGGING_CATEGORY(lcGrid, "zrplay.grid", GridTraceThreshold())

}  // namespace controls
