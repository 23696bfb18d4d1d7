/*
 * Runs shell commands through popen and collects their standard output, with the loop-device
 * helpers built on top as losetup calls. Exit statuses stay inside: CommandLine() turns a failure
 * into an empty string, and CommandOutput() ignores it.
 */
#include "support/Command.h"

#include <cstdio>

namespace testsupport {

namespace {

// Output and exit status of `command`.
std::string Capture(const std::string& command, int& status)
{
    std::string out;
    // Stays -1 when popen fails, which CommandLine() then treats like a failed command.
    status = -1;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    status = ::pclose(pipe);
    return out;
}

}  // namespace

std::string CommandOutput(const std::string& command)
{
    int status = 0;
    return Capture(command, status);
}

std::string CommandLine(const std::string& command)
{
    int status = 0;
    std::string out = Capture(command, status);
    if (status != 0)
        return "";
    out = out.substr(0, out.find('\n'));
    while (!out.empty() && out.back() == '\r')
        out.pop_back();
    return out;
}

std::string AttachLoop(const std::string& image, long long offset, bool readOnly)
{
    // losetup prints the chosen device because of --show, and that line becomes the result.
    return CommandLine(std::string("losetup ") + (readOnly ? "-r " : "") + "-o " + std::to_string(offset) +
                       " -f --show '" + image + "' 2>/dev/null");
}

void DetachLoop(const std::string& loop)
{
    // An empty name is what a failed AttachLoop() returns, so callers need not check before
    // detaching.
    if (!loop.empty())
        CommandOutput("losetup -d '" + loop + "' 2>/dev/null");
}

}  // namespace testsupport
