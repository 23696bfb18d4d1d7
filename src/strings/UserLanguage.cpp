#include "strings/UserLanguage.h"

#include <cstdlib>

namespace {

struct LocaleLanguage {
    std::string_view language;   // ISO 639 code as POSIX locales spell it
    std::string_view territory;  // ISO 3166 code; empty: any territory
    uint16_t langId;
};

// Regional variants go to the one table their language has: a Windows id of
// their own (de-AT, es-MX, pt-PT ...) would find no texts at all.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {"ar", "", 14337}, {"zh", "TW", 1028}, {"zh", "HK", 1028}, {"zh", "MO", 1028}, {"zh", "", 2052},
    {"cs", "", 1029},  {"en", "", 1033},   {"fr", "", 1036},   {"de", "", 1031},   {"ja", "", 1041},
    {"ko", "", 1042},  {"pt", "", 1046},   {"ru", "", 1049},   {"es", "", 1034},   {"tr", "", 1055},
};

}  // namespace

uint16_t LangIdForLocale(std::string_view locale)
{
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return 1033;
    const size_t underscore = locale.find('_');
    const std::string_view language = locale.substr(0, underscore);
    const std::string_view territory =
        underscore == std::string_view::npos ? std::string_view() : locale.substr(underscore + 1);
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        if (entry.language == language && (entry.territory.empty() || entry.territory == territory))
            return entry.langId;
    }
    return 0;
}

uint16_t UserDefaultLangId()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return LangIdForLocale(value);
    }
    return LangIdForLocale("");
}
