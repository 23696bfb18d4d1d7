#pragma once
// The user's default language, as a Windows language id, from the locale.
#include <cstdint>
#include <string_view>

// The interface language that suits a POSIX locale name ("de_AT.UTF-8@euro",
// "zh_TW", "C"): the g_LangTable id of the locale's language, with Chinese
// split by script (Taiwan, Hong Kong and Macau take traditional characters).
// "C", "POSIX" and an empty name give English; a language of none of the
// thirteen gives 0.
uint16_t LangIdForLocale(std::string_view locale);

// LangIdForLocale of the locale that chooses message texts: LC_ALL, else
// LC_MESSAGES, else LANG (the first that is set and not empty).
uint16_t UserDefaultLangId();
