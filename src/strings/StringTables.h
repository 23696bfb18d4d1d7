#pragma once
// The string tables of all interface languages and the look-up of one text.
#include <cstdint>
#include <string>
#include <vector>

#include "strings/StringTable.h"

class StringTables {
public:
    explicit StringTables(std::vector<StringTable> tables);

    // The tables built into the program, parsed on first use (thread-safe).
    // A file that does not parse is left out and traced.
    static const StringTables& Builtin();

    // The table stored under exactly `language`, or null.
    const StringTable* Find(uint16_t language) const;

    // The table that serves `language`: the one stored under it, else the one
    // of its primary language with the neutral sub-language; null when neither exists.
    const StringTable* TableFor(uint16_t language) const;

    // The text `id` in `language`, or an empty string when the serving table
    // lacks it. Never falls back to another language.
    std::string Load(uint16_t language, uint32_t id) const;

    const std::vector<StringTable>& All() const { return m_tables; }

private:
    std::vector<StringTable> m_tables;
};
