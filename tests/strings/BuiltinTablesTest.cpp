// The string tables built into the program: every language present, complete
// against English, and safe to format the way the callers format them.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "strings/LangTable.h"
#include "strings/StringTables.h"

namespace {

// The language ids the tables are stored under: Arabic and Spanish under
// their neutral sub-language, the rest under the id of their table row.
const std::set<uint16_t> kStoredLanguages = {1, 10, 1028, 1029, 1031, 1033, 1036, 1041, 1042, 1046, 1049, 1055, 2052};

const StringTable& English()
{
    const StringTable* english = StringTables::Builtin().Find(kLangEnglish);
    if (english == nullptr)
        throw std::runtime_error("no English table");
    return *english;
}

// The printf conversions of a text in order; a '%' that starts no valid
// conversion shows up as "%?", so that a stray percent sign is caught too.
std::vector<std::string> FormatSpecifiers(const std::string& text)
{
    static const std::regex conversion(
        R"(^%[-+ #0]*(\*|[0-9]+)?(\.(\*|[0-9]+))?(hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcspn%])");
    std::vector<std::string> out;
    for (size_t i = text.find('%'); i != std::string::npos; i = text.find('%', i)) {
        std::smatch m;
        const std::string rest = text.substr(i);
        if (std::regex_search(rest, m, conversion)) {
            out.push_back(m.str());
            i += m.length();
        } else {
            out.push_back("%?");
            ++i;
        }
    }
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// ---- the language table

TEST(LangTable, ThirteenListedRowsInToolboxOrder)
{
    struct Row {
        const char* name;
        uint16_t id;
    };
    const Row expected[kLangTableSize] = {
        {"العربية", 14337},
        {"中文(简体)", 2052},
        {"中文(繁體)", 1028},
        {"český", 1029},
        {"English", 1033},
        {"française", 1036},
        {"Deutsch(Deutschland)", 1031},
        {"日本語", 1041},
        {"한국의", 1042},
        {"Português(Brasil)", 1046},
        {"русский", 1049},
        {"español", 1034},
        {"Türk", 1055},
    };
    for (size_t i = 0; i < kLangTableSize; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(g_LangTable[i].name, expected[i].name);
        EXPECT_EQ(g_LangTable[i].langId, expected[i].id);
        EXPECT_EQ(g_LangTable[i].listed, 1);
        EXPECT_EQ(FindListedLanguage(expected[i].id), &g_LangTable[i]);
    }
    EXPECT_EQ(FindListedLanguage(3082), nullptr);
}

// ---- the tables themselves

TEST(BuiltinTables, EveryFileParsedAndEveryLanguageStored)
{
    std::set<uint16_t> stored;
    for (const StringTable& table : StringTables::Builtin().All())
        EXPECT_TRUE(stored.insert(table.language).second) << "two tables for " << table.language;
    EXPECT_EQ(stored, kStoredLanguages);
    // Each row of the language list reaches a table of its own language.
    for (const LANG_ENTRY& entry : g_LangTable) {
        const StringTable* table = StringTables::Builtin().TableFor(entry.langId);
        ASSERT_NE(table, nullptr) << entry.name;
        EXPECT_EQ(table->language & 0x3FF, entry.langId & 0x3FF) << entry.name;
    }
}

TEST(BuiltinTables, TextIdsLieInTheirRanges)
{
    for (const auto& [id, text] : English().texts) {
        // 358 and 359 are the program's own: the messages of a list cut at the
        // clip table's size and of a snapshot folder that cannot be written.
        const bool inRange = (id >= 101 && id <= 176) || (id >= 301 && id <= 359) || (id >= 401 && id <= 453) ||
                             (id >= 32791 && id <= 32799);
        EXPECT_TRUE(inRange) << id;
    }
}

TEST(BuiltinTables, EveryTranslationIsCompleteAndFormatsLikeEnglish)
{
    const StringTable& english = English();
    for (const StringTable& table : StringTables::Builtin().All()) {
        SCOPED_TRACE(testing::Message() << "language " << table.language);
        for (const auto& [id, text] : english.texts) {
            SCOPED_TRACE(testing::Message() << "text " << id);
            const auto it = table.texts.find(id);
            ASSERT_NE(it, table.texts.end()) << "missing";
            const std::string& translated = it->second;
            EXPECT_FALSE(translated.empty());
            EXPECT_EQ(FormatSpecifiers(translated), FormatSpecifiers(text)) << translated;
            // Callers glue some texts onto others (" -Locked" after a group
            // number); a lost or extra blank at either end would show.
            EXPECT_EQ(IsBlank(translated.front()), IsBlank(text.front())) << '"' << translated << '"';
            EXPECT_EQ(IsBlank(translated.back()), IsBlank(text.back())) << '"' << translated << '"';
        }
        for (const auto& [id, text] : table.texts)
            EXPECT_TRUE(english.texts.count(id)) << "text " << id << " only in this language";
    }
}

TEST(BuiltinTables, FormatSpecifierCheckSeesFaults)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(FormatSpecifiers("disk %c:\\ ."), V{"%c"});
    EXPECT_EQ(FormatSpecifiers("%s%d kB/sec  %s%d kB/sec"), (V{"%s", "%d", "%s", "%d"}));
    EXPECT_EQ(FormatSpecifiers("%03d%% %-5.2f %lld"), (V{"%03d", "%%", "%-5.2f", "%lld"}));
    EXPECT_EQ(FormatSpecifiers("50 %"), V{"%?"});
    EXPECT_EQ(FormatSpecifiers("no conversions"), V{});
}
