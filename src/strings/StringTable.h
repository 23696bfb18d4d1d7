#pragma once
// The texts of one interface language, by text id.
#include <cstdint>
#include <map>
#include <string>

struct StringTable {
    uint16_t language = 0;                  // language id the table is stored under
    std::map<uint16_t, std::string> texts;  // text id -> UTF-8 text
};
