#pragma once
// Reader of a string file: one language's texts as UTF-8 lines.
//
//   # a comment
//   language 1033
//   147 "Warning"
//   333 "Initialization failed.\n\nPossibly display resolution too low."
//
// One "language" line before the first text; each text line is a decimal id
// (1..65535) and a quoted text with the escapes \n \t \" and \\. Blank lines and
// lines starting with '#' are skipped. The whole file must be valid UTF-8.
#include <string>
#include <string_view>

#include "strings/StringTable.h"

class StringFile {
public:
    struct Result {
        bool ok = false;
        StringTable table;  // complete only when ok
        int errorLine = 0;  // 1-based line of the first fault, 0 for the file as a whole
        std::string error;  // what is wrong there
    };

    // Parses the whole file; stops at the first fault and reports it.
    static Result Parse(std::string_view text);
};
