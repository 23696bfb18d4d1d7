#include "strings/UiLanguage.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "strings/LangTable.h"
#include "strings/StringTables.h"
#include "strings/UserLanguage.h"

namespace {

// Relaxed is enough: the value is a single id that is read whole, and no other
// data is published through it.
std::atomic<uint16_t> g_uiLanguage{0};

// What a C runtime's decimal conversion reads: blanks, a sign, digits. The
// value saturates at the 32-bit range instead of overflowing.
int64_t ReadSignedDecimal(std::string_view text)
{
    constexpr int64_t kCap = int64_t{1} << 31;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), kCap);
    return std::clamp(negative ? -magnitude : magnitude, int64_t{INT32_MIN}, int64_t{INT32_MAX});
}

}  // namespace

uint16_t GetUiLanguage() { return g_uiLanguage.load(std::memory_order_relaxed); }

void SetUiLanguage(uint16_t langId) { g_uiLanguage.store(langId, std::memory_order_relaxed); }

std::string LoadUiString(uint32_t id) { return StringTables::Builtin().Load(GetUiLanguage(), id); }

uint16_t ResolveUiLanguage(uint16_t langId) { return FindListedLanguage(langId) != nullptr ? langId : kLangEnglish; }

uint16_t InitUiLanguage()
{
    const uint16_t language = ResolveUiLanguage(UserDefaultLangId());
    SetUiLanguage(language);
    return language;
}

uint16_t UiLanguageFromSetting(std::string_view languageIdSetting, uint16_t userDefault)
{
    if (languageIdSetting == "NULL")
        return ResolveUiLanguage(userDefault);
    const int64_t value = ReadSignedDecimal(languageIdSetting);
    return ResolveUiLanguage(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF));
}
