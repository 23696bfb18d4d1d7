#pragma once
// A sparse device's contents: 512-byte sectors by card position, absent ones
// reading as zeros. Header-only, so that the fuzz targets can use it too.
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>

namespace zrtest {

using Sector = std::array<uint8_t, 512>;

// Reads whole sectors at `position` of a device of `size` bytes; n, or -EINVAL
// for a transfer that is not sector-aligned or runs past the end.
inline int64_t ReadSparse(const std::map<int64_t, Sector>& sectors, void* buffer, int64_t n, int64_t position,
                          int64_t size)
{
    if (position < 0 || position % 512 || n % 512 || position + n > size)
        return -EINVAL;
    auto* out = static_cast<uint8_t*>(buffer);
    for (int64_t done = 0; done < n; done += 512) {
        const auto it = sectors.find(position + done);
        if (it == sectors.end())
            std::memset(out + done, 0, 512);
        else
            std::memcpy(out + done, it->second.data(), 512);
    }
    return n;
}

}  // namespace zrtest
