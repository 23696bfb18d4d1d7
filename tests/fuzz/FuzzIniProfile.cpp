// Feeds arbitrary bytes as an INI file to the reader and the writer. The first
// bytes up to a NUL (at most 32) are a value to store; the rest is the file.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/IniProfile.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const bool split = nul != std::string_view::npos && nul <= 32;
    const std::string_view value = split ? input.substr(0, nul) : std::string_view();
    const std::string_view text = split ? input.substr(nul + 1) : input;

    for (const char* key : {"Enable", "Select", "ShowInfo", "Path"})
        if (const auto found = platform::IniLookup(text, "GoogleMap", key))
            platform::IniInteger(*found);

    const auto before = platform::IniLookup(text, "GoogleMap", "Select");
    const auto once = platform::IniAssign(text, "GoogleMap", "Enable", value);
    const bool storable = value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
    Check(once.has_value() == storable);
    if (!once)
        return 0;
    // The key reads back as written, a neighbour is untouched, and a second
    // write of the same value changes nothing.
    Check(platform::IniLookup(*once, "googlemap", "ENABLE") == std::string(value));
    Check(platform::IniLookup(*once, "GoogleMap", "Select") == before);
    Check(platform::IniAssign(*once, "GoogleMap", "Enable", value) == once);
    return 0;
}
