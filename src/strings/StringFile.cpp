/*
 * Turns the text of one string file into a StringTable. Parse checks the encoding of the whole
 * input first, then cuts it into lines and lets small helpers eat each line from the front through
 * a shared string_view. The helpers shorten the view only when they succeed, so what remains shows
 * whether stray characters follow. The first fault leaves through Fail, which returns a fresh
 * result and drops the texts gathered so far.
 */
#include "strings/StringFile.h"

#include <cstdint>
#include <optional>

namespace {

// Decodes each sequence to its code point so that the value can be checked too, not just the bit
// patterns. C3 A9 gives (3 << 6) | 0x29 = 0xE9 and passes; C0 80 gives 0, below the two-byte
// minimum 0x80, and fails.
bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The bytes left include the lead byte, so a sequence cut off at the end is refused before
        // s[i + k] can read past it.
        if (s.size() - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not text.
        static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view& s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
}

// A decimal number 1..65535 at the start of `s`, consumed; nothing when there is none.
std::optional<uint16_t> TakeId(std::string_view& s)
{
    uint32_t value = 0;
    size_t digits = 0;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') {
        value = value * 10 + static_cast<uint32_t>(s[digits] - '0');
        // Checked after each digit, so a long run of digits cannot overflow: value is at most
        // 65535 before the next multiplication. Leading zeros are accepted.
        if (value > 0xFFFF)
            return std::nullopt;
        ++digits;
    }
    if (digits == 0 || value == 0)
        return std::nullopt;
    s.remove_prefix(digits);
    return static_cast<uint16_t>(value);
}

// The quoted text at the start of `s` with its escapes resolved, consumed; an
// error text in `error` when it is malformed.
std::optional<std::string> TakeQuoted(std::string_view& s, std::string& error)
{
    if (s.empty() || s.front() != '"') {
        error = "expected a quoted text";
        return std::nullopt;
    }
    std::string out;
    for (size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return out;
        }
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
        // count as control characters. A raw tab is refused and must be written as \t.
        if (static_cast<unsigned char>(c) < 0x20) {
            error = "control character in a text";
            return std::nullopt;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the end of the line escapes nothing and is reported as an unclosed text.
        if (++i == s.size())
            break;
        switch (s[i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        default: error = std::string("unknown escape \\") + s[i]; return std::nullopt;
        }
    }
    error = "text not closed by a quote";
    return std::nullopt;
}

StringFile::Result Fail(int line, std::string error)
{
    StringFile::Result result;
    result.errorLine = line;
    result.error = std::move(error);
    return result;
}

}  // namespace

StringFile::Result StringFile::Parse(std::string_view text)
{
    if (!IsValidUtf8(text))
        return Fail(0, "not valid UTF-8");
    // Some editors put a byte order mark first; left in place, it would hide the first line's
    // keyword or '#'.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    Result result;
    bool haveLanguage = false;
    int lineNo = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // Without a final newline, end is npos and substr takes the rest, so the last line is
        // still read.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNo;
        // Accepts files with CRLF line ends.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        SkipBlanks(line);
        if (line.empty() || line.front() == '#')
            continue;

        if (line.substr(0, 8) == "language") {
            line.remove_prefix(8);
            if (haveLanguage)
                return Fail(lineNo, "second language line");
            // Requires a blank after the keyword, so "language1033" and "languages 1033" are
            // faults.
            if (line.empty() || !IsBlank(line.front()))
                return Fail(lineNo, "expected a language id");
            SkipBlanks(line);
            const auto id = TakeId(line);
            SkipBlanks(line);
            if (!id || !line.empty())
                return Fail(lineNo, "expected a language id 1..65535");
            result.table.language = *id;
            haveLanguage = true;
            continue;
        }

        if (!haveLanguage)
            return Fail(lineNo, "text before the language line");
        const auto id = TakeId(line);
        // The blank is required: 147"Warning" without one is refused.
        if (!id || line.empty() || !IsBlank(line.front()))
            return Fail(lineNo, "expected a text id 1..65535 and a blank");
        SkipBlanks(line);
        std::string error;
        auto value = TakeQuoted(line, error);
        if (!value)
            return Fail(lineNo, error);
        SkipBlanks(line);
        // A '#' after the text is refused too, since comments must take a whole line.
        if (!line.empty())
            return Fail(lineNo, "characters after the text");
        // On a repeated id emplace inserts nothing, and the file is refused rather than one text
        // silently winning.
        if (!result.table.texts.emplace(*id, std::move(*value)).second)
            return Fail(lineNo, "text id " + std::to_string(*id) + " given twice");
    }
    // Reached by an empty file or one holding just comments. A language line without texts is
    // accepted.
    if (!haveLanguage)
        return Fail(0, "no language line");
    result.ok = true;
    return result;
}
