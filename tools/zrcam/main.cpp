// zrcam: the camera emulator. `zrcam card [options] IMAGE` writes a card image.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CardImageWriter.h"

namespace {

void Usage()
{
    std::fputs("usage: zrcam card [--size N[K|M|G]] [--lock POS:FLAGS]... [--full-table] IMAGE\n", stderr);
}

bool ParseSize(const char* text, uint64_t& bytes)
{
    char* end = nullptr;
    bytes = std::strtoull(text, &end, 10);
    const std::string unit = end ? end : "";
    const int shift = unit == "" ? 0 : unit == "K" ? 10 : unit == "M" ? 20 : unit == "G" ? 30 : -1;
    if (end == text || shift < 0)
        return false;
    bytes <<= shift;
    return true;
}

bool ParseLock(const char* text, zrcam::CardImageOptions& options)
{
    char* end = nullptr;
    const long position = std::strtol(text, &end, 10);
    if (end == text || *end != ':' || position < 0 || position > 255)
        return false;
    const unsigned long flags = std::strtoul(end + 1, nullptr, 0);
    options.lockFlags[int(position)] = static_cast<uint8_t>(flags);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || std::strcmp(argv[1], "card") != 0) {
        Usage();
        return 2;
    }
    zrcam::CardImageOptions options;
    for (int i = 2; i < argc - 1; ++i) {
        const bool hasValue = i + 1 < argc - 1;
        if (std::strcmp(argv[i], "--size") == 0 && hasValue && ParseSize(argv[i + 1], options.bytes)) {
            ++i;
        } else if (std::strcmp(argv[i], "--lock") == 0 && hasValue && ParseLock(argv[i + 1], options)) {
            ++i;
        } else if (std::strcmp(argv[i], "--full-table") == 0) {
            options.fullTable = true;
        } else {
            Usage();
            return 2;
        }
    }
    const int result = zrcam::WriteCardImage(argv[argc - 1], options);
    if (result != 0) {
        std::fprintf(stderr, "zrcam: cannot write %s: %s\n", argv[argc - 1],
                     result == -EINVAL ? "no card layout for this size" : std::strerror(-result));
        return 1;
    }
    return 0;
}
