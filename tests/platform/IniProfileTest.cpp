// The INI reader and writer: look-ups by the profile rules, writes that change
// one line and keep every other byte, and files that are missing or cannot be written.
#include "platform/IniProfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using platform::IniAssign;
using platform::IniInteger;
using platform::IniLookup;

namespace {

// ---- look-up ----

struct LookupCase {
    const char* text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST(IniLookup, FindsValuesByTheProfileRules)
{
    const LookupCase cases[] = {
        {"[System]\nLanguageID=1041\n", "system", "LANGUAGEID", "1041"},  // names ignore case
        {"[ a ]\r\n  k = v  \r\n", "a", "k", "v"},                        // blanks trimmed, CRLF
        {"[a]\nk=\"  spaced \"\n", "a", "k", "  spaced "},                // one pair of quotes removed
        {"[a]\nk='x'", "a", "k", "x"},
        {"[a]\nk=\"x'", "a", "k", "\"x'"},  // quotes that do not pair stay
        {"[a]\n;k=1\nk=2", "a", "k", "2"},  // comment line, no final line break
        {"[a]\nk=x=y\n", "a", "k", "x=y"},
        {"[a]\nk=\n", "a", "k", ""},
        {"[a]\nk=1\nk=2\n", "a", "k", "1"},                 // the first line wins
        {"[b]\nk=1\n[a]\nx=1\n[A]\nk=3\n", "a", "k", "3"},  // a later section of the same name
        {"\xEF\xBB\xBF[a]\nk=1\n", "a", "k", "1"},          // UTF-8 byte order mark
        {"[a\nk=1\n", "a", "k", "1"},                       // header without ']'
        {"[a]\nk\n", "a", "k", std::nullopt},               // no '=': not a value
        {"k=1\n[a]\n", "a", "k", std::nullopt},             // before any section
        {"[a]\nk=1\n", "b", "k", std::nullopt},
        {"[ab]\nk=1\n", "a", "k", std::nullopt},
        {"", "a", "k", std::nullopt},
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(IniLookup(c.text, c.section, c.key), c.expected) << c.text;
}

TEST(IniInteger, ReadsLeadingDigits)
{
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {{"1041", 1041}, {"12abc", 12}, {"abc", 0},  {"", 0},           {" -5", -5},
                 {"+7", 7},      {"- 7", 0},    {"0x10", 0}, {"4294967297", 1}, {"-2147483648", INT32_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(IniInteger(c.text), c.expected) << c.text;
}

// ---- assignment ----

struct AssignCase {
    const char* text;
    const char* section;
    const char* key;
    const char* value;
    const char* expected;
};

TEST(IniAssign, ChangesOneLineAndKeepsTheRest)
{
    const AssignCase cases[] = {
        // A new file.
        {"", "GoogleMap", "Enable", "0", "[GoogleMap]\nEnable=0\n"},
        // The value is replaced in place; the key's spelling, blanks, comments and CRLF stay.
        {"; zrplay\r\n[GoogleMap]\r\n  enable = 1\r\nSelect=0\r\n", "googlemap", "Enable", "0",
         "; zrplay\r\n[GoogleMap]\r\n  enable = 0\r\nSelect=0\r\n"},
        {"[a]\nk=\"old\"\n", "a", "k", "new", "[a]\nk=new\n"},
        // A new key goes after the section's last key, before what belongs to the next one.
        {"[a]\nx=1\n\n; about b\n[b]\ny=2\n", "a", "k", "v", "[a]\nx=1\nk=v\n\n; about b\n[b]\ny=2\n"},
        {"[a]\n\n[b]\n", "a", "k", "v", "[a]\nk=v\n\n[b]\n"},
        {"[a]\nx=1", "a", "k", "v", "[a]\nx=1\nk=v\n"},
        // Only the first section of a name takes a new key; a key of a later one is found there.
        {"[a]\nk=1\n[b]\n[A]\n", "a", "n", "v", "[a]\nk=1\nn=v\n[b]\n[A]\n"},
        {"[a]\nk=1\n[a]\nj=2\n", "a", "j", "9", "[a]\nk=1\n[a]\nj=9\n"},
        // A missing section is appended, in the file's line ending.
        {"[a]\r\nx=1", "b", "k", "v", "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
        // Values that reading would change are quoted, so that they read back as written.
        {"", "a", "k", " /media/x ", "[a]\nk=\" /media/x \"\n"},
        {"", "a", "k", "\"q\"", "[a]\nk=\"\"q\"\"\n"},
        {"[a]\nk=1\n", "a", "k", "", "[a]\nk=\n"},
    };
    for (const AssignCase& c : cases) {
        const std::optional<std::string> out = IniAssign(c.text, c.section, c.key, c.value);
        ASSERT_TRUE(out) << c.text;
        EXPECT_EQ(*out, c.expected) << c.text;
        EXPECT_EQ(IniLookup(*out, c.section, c.key), c.value) << c.expected;
    }
}

TEST(IniAssign, RefusesNamesAndValuesThatWouldBreakTheFile)
{
    const struct {
        const char* section;
        const char* key;
        std::string value;
    } cases[] = {{"a", "k", "x\ny"}, {"a", "k", "x\ry"}, {"a", "k", std::string("x\0y", 3)},
                 {"a", "k=j", "v"},  {"a", "[k", "v"},   {"a", ";k", "v"},
                 {"a", "", "v"},     {"a]b", "k", "v"},  {"", "k", "v"},
                 {" a", "k", "v"},   {"a", "k ", "v"}};
    for (const auto& c : cases)
        EXPECT_FALSE(IniAssign("[a]\nk=1\n", c.section, c.key, c.value)) << c.section << "/" << c.key;
}

// ---- files ----

class IniFile : public testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("zrini-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = (folder / "Default_Folder.ini").string();
    }
    void TearDown() override { fs::remove_all(folder); }
    void Put(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string Bytes() const
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path folder;
    std::string file;
};

TEST_F(IniFile, AMissingFileGivesTheFallbacksAndIsCreatedByAWrite)
{
    EXPECT_EQ(platform::GetProfileString(file, "System", "LanguageID", "NULL"), "NULL");
    EXPECT_EQ(platform::GetProfileInt(file, "GoogleMap", "ShowInfo", 7), 7);
    ASSERT_TRUE(platform::WriteProfileString(file, "GSensor", "Enable", "1"));
    EXPECT_EQ(Bytes(), "[GSensor]\nEnable=1\n");
    EXPECT_EQ(platform::GetProfileString(file, "gsensor", "enable", ""), "1");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(IniFile, AWriteKeepsEveryOtherByteAndTheFileMode)
{
    const std::string before = "; written by hand\r\n[GoogleMap]\r\nEnable=1\r\nShowInfo=5 \r\n\r\n[Other]\r\nx=y\r\n";
    Put(before);
    ::chmod(file.c_str(), 0600);
    ASSERT_TRUE(platform::WriteProfileString(file, "GOOGLEMAP", "enable", "0"));
    std::string expected = before;
    expected.replace(expected.find("Enable=1"), 8, "Enable=0");
    EXPECT_EQ(Bytes(), expected);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(platform::GetProfileInt(file, "GoogleMap", "ShowInfo", 0), 5);
}

TEST_F(IniFile, AnEmptyValueReadsAsTheIntegerFallback)
{
    Put("[GoogleMap]\nShowInfo=\nSelect=2x\n");
    EXPECT_EQ(platform::GetProfileInt(file, "GoogleMap", "ShowInfo", 3), 3);
    EXPECT_EQ(platform::GetProfileInt(file, "GoogleMap", "Select", 3), 2);
}

TEST_F(IniFile, AFolderThatCannotBeWrittenFailsTheWrite)
{
    // Under a regular file nothing can be made, even by root.
    Put("[a]\nk=1\n");
    const std::string underFile = file + "/Default_Folder.ini";
    EXPECT_FALSE(platform::WriteProfileString(underFile, "a", "k", "2"));
    EXPECT_EQ(platform::GetProfileString(underFile, "a", "k", "gone"), "gone");
    EXPECT_EQ(Bytes(), "[a]\nk=1\n");
    // A folder where the file should be is neither read nor replaced.
    const std::string folderAsFile = (folder / "sub").string();
    fs::create_directories(folderAsFile);
    EXPECT_FALSE(platform::WriteProfileString(folderAsFile, "a", "k", "2"));
    EXPECT_TRUE(fs::is_directory(folderAsFile));
    // A value that cannot be stored leaves the file as it was.
    EXPECT_FALSE(platform::WriteProfileString(file, "a", "k", "two\nlines"));
    EXPECT_EQ(Bytes(), "[a]\nk=1\n");
}

TEST_F(IniFile, AFileFarLargerThanAnySettingsFileIsNeitherReadNorReplaced)
{
    Put("[a]\nk=1\n");
    fs::resize_file(file, platform::kMaxIniFileBytes + 1);  // sparse: a damaged card's file table can say so
    EXPECT_EQ(platform::GetProfileString(file, "a", "k", "fallback"), "fallback");
    EXPECT_EQ(platform::GetProfileInt(file, "a", "k", 7), 7);
    EXPECT_FALSE(platform::WriteProfileString(file, "a", "k", "2"));
    EXPECT_EQ(fs::file_size(file), platform::kMaxIniFileBytes + 1);
    fs::resize_file(file, platform::kMaxIniFileBytes);
    EXPECT_EQ(platform::GetProfileString(file, "a", "k", "fallback"), "1");
}

}  // namespace
