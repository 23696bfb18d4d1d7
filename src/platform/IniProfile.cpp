#include "platform/IniProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s)
{
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool IsBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }

// One line of the text as the profile rules see it. Offsets are into the whole text.
struct IniLine {
    enum class Kind { kOther, kSection, kKey };
    Kind kind = Kind::kOther;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // trimmed value of a key line
    size_t valueBegin = 0;   // where the value's text starts (after '=' and blanks)
    size_t contentEnd = 0;   // end of the line without its line break
    size_t next = 0;         // start of the next line
    bool hasBreak = false;   // the line ends in '\n'
};

IniLine Classify(std::string_view text, size_t begin)
{
    IniLine line;
    const size_t newline = text.find('\n', begin);
    line.hasBreak = newline != std::string_view::npos;
    line.next = line.hasBreak ? newline + 1 : text.size();
    line.contentEnd = line.hasBreak ? newline : text.size();
    if (line.contentEnd > begin && text[line.contentEnd - 1] == '\r')
        --line.contentEnd;
    size_t start = begin;
    if (begin == 0 && text.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        start = kUtf8Bom.size();
    const std::string_view raw = start <= line.contentEnd ? text.substr(start, line.contentEnd - start) : "";
    const std::string_view trimmed = Trim(raw);
    if (trimmed.empty() || trimmed.front() == ';')
        return line;
    if (trimmed.front() == '[') {
        line.kind = IniLine::Kind::kSection;
        const size_t close = trimmed.find(']');
        line.name = Trim(trimmed.substr(1, close == std::string_view::npos ? close : close - 1));
        return line;
    }
    const size_t equals = raw.find('=');
    if (equals == std::string_view::npos)
        return line;
    line.name = Trim(raw.substr(0, equals));
    if (line.name.empty())
        return line;
    line.kind = IniLine::Kind::kKey;
    const std::string_view after = raw.substr(equals + 1);
    const size_t lead = std::min(after.find_first_not_of(kBlanks), after.size());
    line.valueBegin = size_t(after.data() - text.data()) + lead;
    line.value = Trim(after);
    return line;
}

// Calls `visit(line, inSection)` for each line; stops when it answers true.
template <typename Visit>
void ForEachLine(std::string_view text, std::string_view section, Visit visit)
{
    bool inSection = false;
    for (size_t at = 0; at < text.size();) {
        const IniLine line = Classify(text, at);
        if (line.kind == IniLine::Kind::kSection)
            inSection = SameName(line.name, section);
        if (visit(line, inSection))
            return;
        at = line.next;
    }
}

std::string_view LineBreakOf(std::string_view text)
{
    const size_t newline = text.find('\n');
    return newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

bool HasAny(std::string_view s, std::string_view chars) { return s.find_first_of(chars) != std::string_view::npos; }

const std::string_view kBreaksAndNul("\r\n\0", 3);

bool StorableSection(std::string_view s)
{
    return !s.empty() && Trim(s) == s && !HasAny(s, kBreaksAndNul) && !HasAny(s, "]");
}

bool StorableKey(std::string_view s)
{
    return !s.empty() && Trim(s) == s && !HasAny(s, kBreaksAndNul) && !HasAny(s, "=") && s.front() != '[' &&
           s.front() != ';';
}

// A value that reading would change (outer blanks, one pair of outer quotes) is
// written in quotes, so that it reads back exactly.
std::string Encoded(std::string_view value)
{
    const bool quoted =
        value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'');
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || quoted))
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

std::string_view Unquoted(std::string_view value)
{
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\''))
        return value.substr(1, value.size() - 2);
    return value;
}

enum class ReadResult { kRead, kMissing, kFailed };

ReadResult ReadWhole(const std::string& file, std::string& text)
{
    text.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::kMissing : ReadResult::kFailed;
    struct stat info {};
    const bool fits = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && uint64_t(info.st_size) <= kMaxIniFileBytes;
    ReadResult result = fits ? ReadResult::kRead : ReadResult::kFailed;
    char buffer[4096];
    while (result == ReadResult::kRead) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || text.size() + size_t(got) > kMaxIniFileBytes)  // the file may grow while read
            result = ReadResult::kFailed;
        if (got <= 0 || result != ReadResult::kRead)
            break;
        text.append(buffer, size_t(got));
    }
    ::close(fd);
    return result;
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t put = ::write(fd, data.data(), data.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data.remove_prefix(size_t(put));
    }
    return true;
}

// Writes `text` to a new file beside `file` and renames it over `file`.
bool ReplaceFile(const std::string& file, std::string_view text, mode_t mode)
{
    std::string temp = file + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, text) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

}  // namespace

std::optional<std::string> IniLookup(std::string_view text, std::string_view section, std::string_view key)
{
    std::optional<std::string> found;
    ForEachLine(text, section, [&](const IniLine& line, bool inSection) {
        if (inSection && line.kind == IniLine::Kind::kKey && SameName(line.name, key))
            found = std::string(Unquoted(line.value));
        return found.has_value();
    });
    return found;
}

std::optional<std::string> IniAssign(std::string_view text, std::string_view section, std::string_view key,
                                     std::string_view value)
{
    if (!StorableSection(section) || !StorableKey(key) || HasAny(value, kBreaksAndNul))
        return std::nullopt;
    const std::string encoded = Encoded(value);
    std::optional<std::string> replaced;
    // Only the first section of the name takes a new key, after its last key line.
    enum class First { kNotSeen, kInside, kPassed } first = First::kNotSeen;
    std::optional<IniLine> lastOfSection;
    ForEachLine(text, section, [&](const IniLine& line, bool inSection) {
        if (line.kind == IniLine::Kind::kSection) {
            if (first == First::kInside)
                first = First::kPassed;
            else if (first == First::kNotSeen && inSection) {
                first = First::kInside;
                lastOfSection = line;
            }
            return false;
        }
        if (!inSection || line.kind != IniLine::Kind::kKey)
            return false;
        if (SameName(line.name, key)) {
            replaced =
                std::string(text.substr(0, line.valueBegin)) + encoded + std::string(text.substr(line.contentEnd));
            return true;
        }
        if (first == First::kInside)
            lastOfSection = line;
        return false;
    });
    if (replaced)
        return replaced;
    const std::string_view eol = LineBreakOf(text);
    const std::string entry = std::string(key) + "=" + encoded + std::string(eol);
    if (lastOfSection) {
        const size_t at = lastOfSection->next;
        const std::string lead = lastOfSection->hasBreak ? "" : std::string(eol);
        return std::string(text.substr(0, at)) + lead + entry + std::string(text.substr(at));
    }
    std::string out(text);
    if (!out.empty() && out.back() != '\n')
        out += eol;
    out += "[" + std::string(section) + "]" + std::string(eol) + entry;
    return out;
}

int32_t IniInteger(std::string_view value)
{
    size_t i = 0;
    while (i < value.size() && IsBlank(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        negative = value[i++] == '-';
    uint32_t magnitude = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        magnitude = magnitude * 10u + uint32_t(value[i] - '0');
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

std::string GetProfileString(const std::string& file, std::string_view section, std::string_view key,
                             std::string_view fallback)
{
    std::string text;
    if (ReadWhole(file, text) != ReadResult::kRead)
        return std::string(fallback);
    return IniLookup(text, section, key).value_or(std::string(fallback));
}

int32_t GetProfileInt(const std::string& file, std::string_view section, std::string_view key, int32_t fallback)
{
    std::string text;
    if (ReadWhole(file, text) != ReadResult::kRead)
        return fallback;
    const std::optional<std::string> value = IniLookup(text, section, key);
    return value && !value->empty() ? IniInteger(*value) : fallback;
}

bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key, std::string_view value)
{
    std::string text;
    const ReadResult read = ReadWhole(file, text);
    if (read == ReadResult::kFailed)
        return false;  // never replace a file whose keys could not be kept
    const std::optional<std::string> updated = IniAssign(text, section, key, value);
    if (!updated)
        return false;
    mode_t mode = 0644;
    struct stat info {};
    if (read == ReadResult::kRead && ::stat(file.c_str(), &info) == 0)
        mode = info.st_mode & 07777;
    return ReplaceFile(file, *updated, mode);
}

}  // namespace platform
