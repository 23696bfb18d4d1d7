#include "strings/StringTables.h"

#include <gtest/gtest.h>

namespace {

// Tables stored the way the program stores them: Arabic and Spanish under
// their neutral sub-language, the others under their full language id.
StringTables MakeTables()
{
    return StringTables({
        {1, {{147, "ar-warning"}}},
        {10, {{147, "es-warning"}, {148, "es-rotation"}}},
        {1033, {{147, "Warning"}, {148, "Rotation"}, {150, "On repeat"}}},
        {1031, {{147, "Warnung"}, {150, ""}}},
        {2052, {{147, "zh-warning"}}},
    });
}

}  // namespace

TEST(StringTables, LooksUpByExactLanguageThenPrimaryLanguage)
{
    const StringTables tables = MakeTables();
    struct Case {
        uint16_t language;
        uint32_t id;
        const char* expected;
    };
    const Case cases[] = {
        {1033, 147, "Warning"},  // exact language
        {1031, 147, "Warnung"},
        {2052, 147, "zh-warning"},
        {14337, 147, "ar-warning"},  // Arabic (U.A.E.) -> stored under 1
        {1025, 147, "ar-warning"},   // Arabic (Saudi Arabia) -> same primary language
        {1, 147, "ar-warning"},      // the neutral id itself
        {1034, 147, "es-warning"},   // Spanish (traditional sort) -> stored under 10
        {3082, 148, "es-rotation"},  // Spanish (modern sort) -> same primary language
        {2058, 147, "es-warning"},   // Spanish (Mexico)
        {3079, 147, ""},             // German (Austria): nothing stored under 7
        {4100, 147, ""},             // Chinese (Singapore): nothing stored under 4
        {2057, 147, ""},             // English (U.K.): nothing stored under 9
        {1031, 148, ""},             // missing in German: no English fall-back
        {1031, 150, ""},             // empty entry
        {14337, 148, ""},            // missing in Arabic
        {1033, 149, ""},             // no such id anywhere
        {0, 147, ""},                // language not set yet
        {1036, 147, ""},             // a language without a table
        {1033, 147 + 0x10000, ""},   // an id beyond 16 bits does not wrap onto 147
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", id " << c.id);
        EXPECT_EQ(tables.Load(c.language, c.id), c.expected);
    }
}

TEST(StringTables, AnExactTableHidesTheNeutralOne)
{
    // A table stored under the full id serves that id alone, even for texts it lacks.
    const StringTables tables({
        {10, {{147, "neutral"}, {148, "neutral only"}}},
        {3082, {{147, "modern"}}},
    });
    EXPECT_EQ(tables.Load(3082, 147), "modern");
    EXPECT_EQ(tables.Load(3082, 148), "");
    EXPECT_EQ(tables.Load(1034, 148), "neutral only");
}
