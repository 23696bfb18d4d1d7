#pragma once
// Runs a fixed shell command of a test (its arguments are paths the test made).
#include <string>

namespace testsupport {

// Everything the command wrote to its standard output; "" when it could not run.
std::string CommandOutput(const std::string& command);
// The first line of that output without its line end; "" also when the command failed.
std::string CommandLine(const std::string& command);
// Attaches `image` (from byte `offset`, read-only when asked) to a free loop
// device; its path, or "" when none could be had.
std::string AttachLoop(const std::string& image, long long offset = 0, bool readOnly = false);
void DetachLoop(const std::string& loop);

}  // namespace testsupport
