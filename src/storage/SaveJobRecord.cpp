/*
 * Stores a job's output base name in the record as fixed-size, zero-terminated UTF-16 and reads it
 * back as UTF-8. SetOutputBase decodes and measures the whole name before changing the record, so
 * a refused name leaves the old one in place. A separate helper formats a time as text.
 */
#include "storage/SaveJobRecord.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Decodes one UTF-8 sequence at `i`; false on a malformed one.
bool NextCodePoint(const std::string& s, size_t& i, char32_t& cp)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    // Counts the bytes that follow the lead byte; a stray continuation byte or one from 0xF8 up
    // gives -1. The caller guarantees i < s.size().
    const int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) > s.size() - 1)
        return false;
    // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the value grows
    // from 0x2 to 0x82 to 0x20AC.
    cp = extra == 0 ? b0 : b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return false;
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms: C0 80 decodes to 0, below the two-byte minimum of 0x80.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    i += extra + 1;
    return true;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | cp >> 6);
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | cp >> 12);
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | cp >> 18);
        out += char(0x80 | (cp >> 12 & 0x3F));
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool SetOutputBase(SaveJobRecord& record, const std::string& base)
{
    std::vector<char16_t> units;
    for (size_t i = 0; i < base.size();) {
        char32_t cp = 0;
        // A zero is refused because OutputBase would stop reading there.
        if (!NextCodePoint(base, i, cp) || cp == 0)
            return false;
        if (cp >= 0x10000) {
            // 0x1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
            units.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(char16_t(cp));
        }
    }
    constexpr size_t kCapacity = sizeof record.outputBase / sizeof(char16_t);
    if (units.size() + 1 > kCapacity)
        return false;  // a cut name would write files somewhere else
    // Wipes the rest of a longer earlier name and supplies the terminator.
    std::memset(record.outputBase, 0, sizeof record.outputBase);
    if (!units.empty())
        std::memcpy(record.outputBase, units.data(), units.size() * sizeof(char16_t));
    return true;
}

std::string OutputBase(const SaveJobRecord& record)
{
    constexpr size_t kCapacity = sizeof record.outputBase / sizeof(char16_t);
    std::string out;
    // The capacity test ends the loop even if the array holds no zero.
    for (size_t i = 0; i < kCapacity && record.outputBase[i]; ++i) {
        char32_t cp = record.outputBase[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < kCapacity && record.outputBase[i + 1] >= 0xDC00 &&
            record.outputBase[i + 1] <= 0xDFFF) {
            // The increment consumes the low half, so the loop does not visit it again.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (record.outputBase[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string OutputTimeStamp(int year, int month, int day, int hour, int minute, int second)
{
    char text[64];
    // The widths are minimums padded with zeros, so month 3 becomes "03".
    std::snprintf(text, sizeof text, "F%04d-%02d-%02d-%02d-%02d-%02d", year, month, day, hour, minute, second);
    return text;
}
