#pragma once
// Where the engine's trace file lives: "debug.txt" in the user's state folder.
#include <string>

namespace platform {

// $XDG_STATE_HOME/zrplay/debug.txt, or ~/.local/state/zrplay/debug.txt when the
// variable is unset, empty or not an absolute path; empty when neither that
// nor HOME gives a folder.
std::string TraceFilePath();

// Opens TraceFilePath() for writing, creating its folder; false (and no trace
// file) when the folder or the file cannot be made.
bool OpenDefaultTraceFile();

}  // namespace platform
