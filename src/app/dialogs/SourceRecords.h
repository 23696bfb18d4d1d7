#pragma once
// The records of a chosen source: a selectable source entry and the name of
// an opened card, as the source dialog hands them to the main window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

#pragma pack(push, 1)
struct STRUCT_SOURCE {
    int32_t kind = 0;         // [0x000] 1 = card drive, the only kind made
    char16_t name[260] = {};  // [0x004] the drive's root path, "X:\", zero-terminated
};
static_assert(sizeof(STRUCT_SOURCE) == 524, "STRUCT_SOURCE is 524 bytes");

struct driver {
    char16_t name[256] = {};  // [0x000] an opened card's root path, zero-terminated
};
static_assert(sizeof(driver) == 512, "driver is 512 bytes");
#pragma pack(pop)

inline constexpr int32_t kSourceCardDrive = 1;

// Copies `text` into a zero-terminated field of `N` characters, cut to fit.
template <size_t N>
void SetFixedText(char16_t (&field)[N], std::u16string_view text)
{
    const size_t n = text.size() < N ? text.size() : N - 1;
    for (size_t i = 0; i < N; ++i)
        field[i] = i < n ? text[i] : u'\0';
}

// The text of a zero-terminated field (all of it when it holds no terminator).
template <size_t N>
std::u16string FixedText(const char16_t (&field)[N])
{
    size_t n = 0;
    while (n < N && field[n])
        ++n;
    return std::u16string(field, n);
}

}  // namespace app
