/*
 * Runs ffprobe through the shell and turns its text output into packet records or one trimmed
 * value. Both probes build a command line and pass it to RunCommand, which gathers standard output
 * until the pipe closes. Neither asks for the exit code, so a failed run shows only as missing
 * output.
 */
#include "support/Ffprobe.h"

#include <cstdio>
#include <sstream>
#include <sys/wait.h>

namespace zrtest {

std::string RunCommand(const std::string& command, int* exitCode)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = pclose(pipe);
    // A command that ended without a normal exit gives -1; if popen itself failed, the caller's
    // value is left untouched.
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::vector<ProbedPacket> ProbePackets(const std::string& path)
{
    const std::string command =
        std::string(ZRPLAY_FFPROBE) + " -v error -show_entries packet=stream_index,size -of csv=p=0 '" + path + "'";
    std::vector<ProbedPacket> packets;
    std::istringstream lines(RunCommand(command));
    std::string line;
    while (std::getline(lines, line)) {
        ProbedPacket p{};
        // "0,1234" becomes stream 0, size 1234; a line without both numbers is dropped.
        if (std::sscanf(line.c_str(), "%d,%ld", &p.stream, &p.size) == 2)
            packets.push_back(p);
    }
    return packets;
}

std::string ProbeStream(const std::string& path, int stream, const std::string& entry)
{
    const std::string command = std::string(ZRPLAY_FFPROBE) + " -v error -select_streams " + std::to_string(stream) +
                                " -show_entries stream=" + entry + " -of default=nw=1:nk=1 '" + path + "'";
    std::string out = RunCommand(command);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

}  // namespace zrtest
