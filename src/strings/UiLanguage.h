#pragma once
// The interface language and the loading of texts in it.
//
// The language is one process-wide value: the interface thread changes it,
// any thread (the card jobs' workers too) reads it while loading a text.
#include <cstdint>
#include <string>
#include <string_view>

// The current interface language (a Windows language id); 0 until it is set.
uint16_t GetUiLanguage();
void SetUiLanguage(uint16_t langId);

// The text `id` of the built-in string tables in the current interface
// language; empty when that language has no such text (no other language is tried).
std::string LoadUiString(uint32_t id);

// The language that is shown for `langId`: itself when a listed row of
// g_LangTable carries it, otherwise English (1033), so that the interface is
// never left without texts.
uint16_t ResolveUiLanguage(uint16_t langId);

// Sets the language the program starts in, before any setting is read: the
// user's default (UserDefaultLangId), resolved as by ResolveUiLanguage.
// Returns the language set.
uint16_t InitUiLanguage();

// The language chosen by the text of the "LanguageID" setting: "NULL" (exact
// case; also what a missing key reads as) means `userDefault`, any other text
// is read as a signed decimal number whose low 16 bits are the id (no leading
// digits: 0). The answer is resolved as by ResolveUiLanguage.
uint16_t UiLanguageFromSetting(std::string_view languageIdSetting, uint16_t userDefault);
