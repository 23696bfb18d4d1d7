#pragma once
// Asks Debian's ffprobe about a file, so that our readers and writers are checked
// against an independent implementation.
#include <cstdint>
#include <string>
#include <vector>

namespace zrtest {

struct ProbedPacket {
    int stream;
    int64_t size;
};

// Every packet of the file in file order; empty when ffprobe fails.
std::vector<ProbedPacket> ProbePackets(const std::string& path);
// One stream entry, e.g. ProbeStream(path, 0, "codec_name"); empty when absent.
std::string ProbeStream(const std::string& path, int stream, const std::string& entry);
// Runs a command and answers what it printed on standard output.
std::string RunCommand(const std::string& command, int* exitCode = nullptr);

}  // namespace zrtest
