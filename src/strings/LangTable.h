#pragma once
// The thirteen interface languages, in the order the toolbox lists them.
#include <cstddef>
#include <cstdint>

// Naturally aligned: the rows never leave the process, and packing a pointer
// beside a 16-bit field would make references to the fields misaligned.
struct LANG_ENTRY {
    const char* name;  // the language's name in that language (UTF-8)
    uint16_t langId;   // Windows language id of the interface language
    int32_t listed;    // non-zero: offered in the language list
};

inline constexpr size_t kLangTableSize = 13;
extern const LANG_ENTRY g_LangTable[kLangTableSize];

inline constexpr uint16_t kLangEnglish = 1033;

// The listed row whose language id is `langId`, or null when no listed row carries it.
const LANG_ENTRY* FindListedLanguage(uint16_t langId);
