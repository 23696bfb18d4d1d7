#pragma once
// What the source dialog writes into the main window: the main dialog owns one
// SourceSelection and one ControllerSlots and hands them to every source dialog
// it makes (and to its start-up probe).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/SourceRecords.h"

class ZRCtrl;

namespace app {

struct ControllerSlots {
    static constexpr int kCount = 1024;
    std::array<ZRCtrl*, kCount> slot{};  // slot 0 plays and runs the jobs
    int32_t count = 0;                   // slots opened through the source dialog
};

struct SourceSelection {
    STRUCT_SOURCE current;              // the entry chosen last
    char kind = 'C';                    // 'C' card, 'F' file, 'L' list of paths
    std::u16string cardPassword;        // as typed in the dialog
    std::string filePath;               // the file chosen
    std::string folderPath;             // the folder chosen
    std::vector<std::string> pathList;  // what a file or folder choice loads
    std::string volumePath;             // the card's device (image file or block device)
    std::vector<driver> cardNames;      // opened cards; the first is preselected next time
    bool cardNeedsPassword = false;     // some drive failed the silent password check
};

}  // namespace app
