#include <algorithm>
#include <cctype>
#include <cstring>

#include "playback/ZRCtrl.h"

namespace {

// The cast is needed because isspace is undefined for negative char values other than EOF.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Trimmed(const char* text)
{
    std::string s = text ? text : "";
    const auto first = std::find_if_not(s.begin(), s.end(), IsBlank);
    // base() turns the reverse position into one past the last non-blank. For blank text first is
    // the end and last the beginning, so the result is empty.
    const auto last = std::find_if_not(s.rbegin(), s.rend(), IsBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

bool IsDeviceNumber(const std::string& tail)
{
    return !tail.empty() && std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int32_t ZRCtrl::OpenSource(const char* text)
{
    CloseCardSource();
    m_sourceAddress = Trimmed(text);
    return ParseSource();
}

int32_t ZRCtrl::ParseSource()
{
    const std::string& address = m_sourceAddress;
    const size_t mark = address.find("://");
    std::string scheme = mark == std::string::npos ? std::string() : address.substr(0, mark);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Without "://" the tail starts where it would after a one-letter scheme.
    const size_t start = mark == std::string::npos ? 2 : mark + 3;
    // The test keeps substr from throwing when the address is shorter than start.
    const std::string tail = start < address.size() ? address.substr(start) : std::string();
    const bool card = scheme == "car2";

    std::memset(m_tail, 0, sizeof m_tail);
    if (tail.size() >= sizeof m_tail || (card && !IsDeviceNumber(tail))) {
        m_cardSource = 0;
        return 0;
    }
    std::memcpy(m_tail, tail.data(), tail.size());
    m_cardSource = card ? 1 : 0;
    return m_cardSource;
}
