#include "strings/UiLanguage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "strings/LangTable.h"
#include "strings/UserLanguage.h"

namespace {

// Keeps the process-wide language of one test from leaking into the next.
class UiLanguageTest : public testing::Test {
protected:
    void SetUp() override { m_saved = GetUiLanguage(); }
    void TearDown() override { SetUiLanguage(m_saved); }

private:
    uint16_t m_saved = 0;
};

}  // namespace

// ---- choosing the language

TEST_F(UiLanguageTest, SettingTextChoosesTheLanguage)
{
    struct Case {
        const char* setting;
        uint16_t userDefault;
        uint16_t expected;
    };
    const Case cases[] = {
        {"NULL", 1031, 1031},  // the user's default
        {"NULL", 3079, 1033},  // ... unless no row has it
        {"NULL", 0, 1033},
        {"null", 1031, 1033},  // only the exact word means "default": this reads as 0
        {"1034", 1033, 1034},  // Spanish, stored under 10
        {"14337", 1033, 14337},
        {"2052", 1031, 2052},
        {" +1041", 1033, 1041},  // blanks and a sign as a C runtime reads them
        {"1049xyz", 1033, 1049},
        {"", 1031, 1033},  // no digits: 0
        {"abc", 1031, 1033},
        {"9999", 1031, 1033},                  // a language without a table
        {"3082", 1031, 1033},                  // Spanish (modern sort) is not a row of the table
        {"66569", 1031, 1033},                 // 65536 + 1033: the low 16 bits count
        {"66567", 1031, 1031},                 // 65536 + 1031
        {"-64505", 1033, 1031},                // a negative value keeps its low 16 bits too
        {"99999999999999999999", 1031, 1033},  // saturates, no overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.setting << "\" with default " << c.userDefault);
        EXPECT_EQ(UiLanguageFromSetting(c.setting, c.userDefault), c.expected);
    }
}

TEST_F(UiLanguageTest, EveryListedLanguageResolvesToItselfAndOthersToEnglish)
{
    for (const LANG_ENTRY& entry : g_LangTable)
        EXPECT_EQ(ResolveUiLanguage(entry.langId), entry.langId) << entry.name;
    for (const uint16_t other : {0, 1, 10, 1025, 2057, 3082, 65535})
        EXPECT_EQ(ResolveUiLanguage(other), kLangEnglish) << other;
}

TEST(UserLanguage, LocaleNamesMapToTheTableLanguages)
{
    struct Case {
        const char* locale;
        uint16_t expected;
    };
    const Case cases[] = {
        {"C", 1033},
        {"POSIX", 1033},
        {"C.UTF-8", 1033},
        {"", 1033},
        {"en_US.UTF-8", 1033},
        {"en_GB", 1033},
        {"en", 1033},
        {"de_DE.UTF-8", 1031},
        {"de_AT.UTF-8@euro", 1031},
        {"de_CH", 1031},
        {"fr_FR.UTF-8", 1036},
        {"fr_CA", 1036},
        {"fr_BE@euro", 1036},
        {"es_ES.UTF-8", 1034},
        {"es_MX", 1034},
        {"pt_BR.UTF-8", 1046},
        {"pt_PT", 1046},
        {"ar_AE.UTF-8", 14337},
        {"ar_EG", 14337},
        {"zh_CN.UTF-8", 2052},
        {"zh_SG", 2052},
        {"zh", 2052},
        {"zh_TW.UTF-8", 1028},
        {"zh_HK", 1028},
        {"zh_MO.UTF-8", 1028},
        {"cs_CZ.UTF-8", 1029},
        {"ja_JP.UTF-8", 1041},
        {"ko_KR.UTF-8", 1042},
        {"ru_RU.UTF-8", 1049},
        {"ru_UA", 1049},
        {"tr_TR.UTF-8", 1055},
        {"it_IT.UTF-8", 0},
        {"nl_NL", 0},
        {"sr_RS@latin", 0},
        {"english", 0},  // not a locale name: no language of ours
    };
    for (const Case& c : cases)
        EXPECT_EQ(LangIdForLocale(c.locale), c.expected) << '"' << c.locale << '"';
}

namespace {

// main() pins LC_ALL; the message-locale variables are restored after each use.
class ScopedLocaleEnv {
public:
    ScopedLocaleEnv()
    {
        for (size_t i = 0; i < 3; ++i) {
            const char* v = getenv(kNames[i]);
            m_saved[i] = v ? v : "";
        }
    }
    ~ScopedLocaleEnv()
    {
        for (size_t i = 0; i < 3; ++i)
            setenv(kNames[i], m_saved[i].c_str(), 1);
    }
    void Set(const char* all, const char* messages, const char* lang)
    {
        setenv("LC_ALL", all, 1);
        setenv("LC_MESSAGES", messages, 1);
        setenv("LANG", lang, 1);
    }

private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string m_saved[3];
};

}  // namespace

TEST(UserLanguage, DefaultFollowsTheMessageLocaleVariables)
{
    ScopedLocaleEnv env;
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        uint16_t expected;
    };
    const Case cases[] = {
        {"", "", "ja_JP.UTF-8", 1041},
        {"", "ko_KR.UTF-8", "ja_JP.UTF-8", 1042},
        {"tr_TR.UTF-8", "ko_KR.UTF-8", "ja_JP.UTF-8", 1055},
        {"", "", "", 1033},
        {"", "", "it_IT.UTF-8", 0},
    };
    for (const Case& c : cases) {
        env.Set(c.all, c.messages, c.lang);
        EXPECT_EQ(UserDefaultLangId(), c.expected) << c.all << '|' << c.messages << '|' << c.lang;
    }
}

TEST_F(UiLanguageTest, StartsInTheUsersLanguageOrEnglish)
{
    ScopedLocaleEnv env;
    env.Set("", "", "ru_RU.UTF-8");
    EXPECT_EQ(InitUiLanguage(), 1049);
    EXPECT_EQ(GetUiLanguage(), 1049);
    EXPECT_EQ(LoadUiString(147), "Предупреждение");
    // A language without a table must not leave the interface without texts.
    env.Set("", "", "it_IT.UTF-8");
    EXPECT_EQ(InitUiLanguage(), 1033);
    EXPECT_EQ(LoadUiString(147), "Warning");
}

// ---- loading texts in the current language

TEST_F(UiLanguageTest, LoadsInTheCurrentLanguageOnly)
{
    SetUiLanguage(1033);
    EXPECT_EQ(LoadUiString(147), "Warning");
    SetUiLanguage(1034);  // stored under 10
    EXPECT_EQ(LoadUiString(147), "Advertencia");
    SetUiLanguage(14337);  // stored under 1
    EXPECT_EQ(LoadUiString(147), "تحذير");
    SetUiLanguage(1031);
    EXPECT_EQ(LoadUiString(147), "Warnung");
    EXPECT_EQ(LoadUiString(105), "");  // no text with that id in any table
    SetUiLanguage(9999);
    EXPECT_EQ(LoadUiString(147), "");  // no table: empty, not English
    SetUiLanguage(0);
    EXPECT_EQ(LoadUiString(147), "");
}

TEST_F(UiLanguageTest, WorkersLoadWhileTheLanguageChanges)
{
    // The card jobs load their texts on their own threads while the
    // interface thread may switch the language.
    const std::set<std::string> valid = {"Warning", "Warnung", "Advertencia"};
    SetUiLanguage(1033);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&] {
            while (!stop.load())
                if (valid.count(LoadUiString(147)) == 0)
                    ++bad;
        });
    }
    const uint16_t cycle[] = {1033, 1031, 1034};
    for (int i = 0; i < 3000; ++i)
        SetUiLanguage(cycle[i % 3]);
    stop = true;
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(bad.load(), 0);
}
