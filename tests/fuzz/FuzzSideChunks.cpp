// Feeds arbitrary bytes as an AVI file on disk to the side-data reads.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "storage/ZRAVICodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The process id keeps fuzzers running side by side from sharing a file. Each input replaces
    // the one before, as "wb" truncates.
    static const std::string path = "/tmp/zr_fuzz_side_" + std::to_string(getpid()) + ".avi";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    ZRAVICodec codec;
    // The qualified name calls the Open of AVIDec itself.
    if (codec.AVIDec::Open(path.c_str(), 0) != 0)
        return 0;
    uint32_t n = 0;
    GSensorHeader gs;
    IqHeader iq;
    // Each returned block goes straight back to the codec that handed it out.
    codec.FreeData(codec.ReadGpsData(&n));
    codec.FreeData(codec.ReadGSensorData(&n, &gs));
    codec.FreeData(codec.ReadIQData(&n, &iq));
    codec.FreeData(codec.ReadRecordInfo(&n));
    return 0;
}
