#pragma once
// Test names for table rows: the row's index and its description, with every
// character that a test name may not hold turned into '_'.
#include <cctype>
#include <string>

namespace test {

template <class Info>
std::string RowName(const Info& info)
{
    std::string n = std::to_string(info.index) + "_";
    for (const char* p = info.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

}  // namespace test
