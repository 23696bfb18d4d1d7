/*
 * Holds the fixed table of interface languages and finds rows by a linear search, returning a
 * pointer into the table that stays valid for the whole run.
 */
#include "strings/LangTable.h"

// Constant-initialised, so that it exists before any other global's constructor runs.
constinit const LANG_ENTRY g_LangTable[kLangTableSize] = {
    {"العربية", 14337, 1},
    {"中文(简体)", 2052, 1},
    {"中文(繁體)", 1028, 1},
    {"český", 1029, 1},
    {"English", 1033, 1},
    {"française", 1036, 1},
    {"Deutsch(Deutschland)", 1031, 1},
    {"日本語", 1041, 1},
    {"한국의", 1042, 1},
    {"Português(Brasil)", 1046, 1},
    {"русский", 1049, 1},
    {"español", 1034, 1},
    {"Türk", 1055, 1},
};

const LANG_ENTRY* FindListedLanguage(uint16_t langId)
{
    for (const LANG_ENTRY& entry : g_LangTable) {
        // A row with listed at 0 is treated as absent.
        if (entry.listed != 0 && entry.langId == langId)
            return &entry;
    }
    return nullptr;
}
