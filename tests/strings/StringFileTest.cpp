/*
 * Feeds string files to StringFile::Parse as literals and checks both outcomes. A good file yields
 * ok and a table with its language and its texts by id; a bad one yields ok as false, an error
 * text and the line of the fault. The language line has to come before the texts and may appear
 * only once.
 */
#include "strings/StringFile.h"

#include <gtest/gtest.h>

#include <string>

// ---- well-formed files

TEST(StringFile, ReadsTextsWithEscapesAndBlanksKept)
{
    // The input starts with a byte order mark and mixes CRLF with LF, tabs with blanks, and
    // comments with empty lines; none of these may end up in a text. 65535 is the highest id
    // allowed, and its text may be empty.
    const auto r = StringFile::Parse(
        "\xEF\xBB\xBF# header comment\r\n"
        "language 1031\r\n"
        "\n"
        "   # indented comment\n"
        "174 \" -Gesperrt\"\n"
        "339\t\"Geschwindigkeit : \"   \n"
        "333 \"a\\n\\nb\\t\\\"c\\\\\"\n"
        "65535 \"\"\n"
        "147 \"Warnung\"");  // last line without a line end
    ASSERT_TRUE(r.ok) << r.errorLine << ": " << r.error;
    EXPECT_EQ(r.table.language, 1031);
    ASSERT_EQ(r.table.texts.size(), 5u);
    EXPECT_EQ(r.table.texts.at(174), " -Gesperrt");
    EXPECT_EQ(r.table.texts.at(339), "Geschwindigkeit : ");
    EXPECT_EQ(r.table.texts.at(333), "a\n\nb\t\"c\\");
    EXPECT_EQ(r.table.texts.at(65535), "");
    EXPECT_EQ(r.table.texts.at(147), "Warnung");
}

TEST(StringFile, KeepsMultiByteText)
{
    const auto r = StringFile::Parse("language 1\n147 \"تحذير\"\n148 \"中文 😀\"\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.table.texts.at(147), "تحذير");
    EXPECT_EQ(r.table.texts.at(148), "中文 😀");
}

// ---- faults: each names the line where it is

TEST(StringFile, RefusesMalformedFiles)
{
    struct Case {
        const char* name;
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"empty file", "", 0},
        {"only comments", "# nothing\n\n", 0},
        {"text before language", "147 \"Warning\"\nlanguage 1033\n", 1},
        {"second language", "language 1033\nlanguage 1031\n", 2},
        {"language 0", "language 0\n", 1},
        {"language too big", "language 65536\n", 1},
        {"language not a number", "language en\n", 1},
        {"language with trailing text", "language 1033 x\n", 1},
        {"language glued", "language1033\n", 1},
        {"id 0", "language 1033\n0 \"x\"\n", 2},
        {"id too big", "language 1033\n65536 \"x\"\n", 2},
        {"huge id", "language 1033\n99999999999999999999 \"x\"\n", 2},
        {"no blank after id", "language 1033\n147\"x\"\n", 2},
        {"no quote", "language 1033\n147 Warning\n", 2},
        {"unclosed quote", "language 1033\n147 \"Warning\n", 2},
        {"backslash at end", "language 1033\n147 \"Warning\\", 2},
        {"unknown escape", "language 1033\n147 \"a\\qb\"\n", 2},
        {"raw control character", "language 1033\n147 \"a\x01z\"\n", 2},
        {"text after quote", "language 1033\n147 \"a\" b\n", 2},
        {"duplicate id", "language 1033\n147 \"a\"\n148 \"b\"\n147 \"c\"\n", 4},
        {"invalid UTF-8", "language 1033\n147 \"\xC3\x28\"\n", 0},
        {"truncated UTF-8", "language 1033\n147 \"\xE4\xB8", 0},
        {"overlong UTF-8", "language 1033\n147 \"\xC0\xAF\"\n", 0},
        {"UTF-8 surrogate", "language 1033\n147 \"\xED\xA0\x80\"\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = StringFile::Parse(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorLine, c.line) << r.error;
        EXPECT_FALSE(r.error.empty());
    }
}
