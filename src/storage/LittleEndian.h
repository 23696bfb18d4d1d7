#pragma once
// Little-endian values at byte offsets of a buffer that holds on-disk records.
// The host is little-endian, so a value is its bytes as they stand; the copy
// keeps unaligned offsets legal.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "on-disk records are read in host order");

namespace le {

// The value of type T whose bytes begin at p + at.
template <typename T>
T Read(const uint8_t* p, size_t at)
{
    T value;
    std::memcpy(&value, p + at, sizeof value);
    return value;
}

// Stores `value`'s bytes at p + at.
template <typename T>
void Write(uint8_t* p, size_t at, const T& value)
{
    std::memcpy(p + at, &value, sizeof value);
}

}  // namespace le
