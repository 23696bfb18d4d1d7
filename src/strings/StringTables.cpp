/*
 * Gathers parsed string tables and looks up texts in them. The built-in set is parsed once, on the
 * first call of Builtin, and shared from then on. Load picks one table through TableFor and then
 * searches that table alone. Pointers from Find and TableFor point into the object and last no
 * longer than it does.
 */
#include "strings/StringTables.h"

#include <string_view>

#include "platform/Trace.h"
#include "strings/EmbeddedFile.h"
#include "strings/StringFile.h"

extern const EmbeddedFile kEmbeddedStringFiles[];
extern const size_t kEmbeddedStringFiles_count;

namespace {

// A Windows language id keeps its primary language in the low ten bits and the
// sub-language above them; sub-language 0 is the neutral one.
constexpr uint16_t NeutralOf(uint16_t language) { return language & 0x3FF; }

std::vector<StringTable> ParseEmbedded()
{
    std::vector<StringTable> tables;
    for (size_t i = 0; i < kEmbeddedStringFiles_count; ++i) {
        const EmbeddedFile& file = kEmbeddedStringFiles[i];
        // The size leaves out the trailing zero byte, which would otherwise reach the parser as
        // part of the text.
        const std::string_view text(reinterpret_cast<const char*>(file.data), file.size);
        StringFile::Result parsed = StringFile::Parse(text);
        if (!parsed.ok) {
            ZR_TRACE_AT("string file %s, line %d: %s\n", file.name, parsed.errorLine, parsed.error.c_str());
            continue;
        }
        tables.push_back(std::move(parsed.table));
    }
    return tables;
}

}  // namespace

StringTables::StringTables(std::vector<StringTable> tables) : m_tables(std::move(tables)) {}

const StringTables& StringTables::Builtin()
{
    static const StringTables builtin(ParseEmbedded());
    return builtin;
}

const StringTable* StringTables::Find(uint16_t language) const
{
    // If two tables carry the same language, the earlier one wins.
    for (const StringTable& table : m_tables) {
        if (table.language == language)
            return &table;
    }
    return nullptr;
}

const StringTable* StringTables::TableFor(uint16_t language) const
{
    if (const StringTable* exact = Find(language))
        return exact;
    // 3082 (0xC0A) falls back to 10, not to a table stored under 1034.
    return Find(NeutralOf(language));
}

std::string StringTables::Load(uint16_t language, uint32_t id) const
{
    const StringTable* table = TableFor(language);
    // Tested before the cast below, which would turn 65537 into id 1.
    if (table == nullptr || id > 0xFFFF)
        return {};
    const auto it = table->texts.find(static_cast<uint16_t>(id));
    return it == table->texts.end() ? std::string() : it->second;
}
