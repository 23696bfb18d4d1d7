#pragma once
// Message boxes of the dialogs: a text of the string tables in the interface
// language under the caption "Warning" (WarningCaption()). They go through the
// process's notice service (platform::ShowNotice), which the interface answers
// with a real message box and tests with a recorder.
#include <cstdint>
#include <string>

#include "platform/UserNotice.h"

namespace app {

void ShowUiMessage(uint32_t textId, platform::NoticeIcon icon);
// Text `textId` with its "%c" filled with a drive letter ("... your disk is %c:\ .").
void ShowDriveMessage(uint32_t textId, char letter, platform::NoticeIcon icon);
// The text itself, without printf: the tables' texts are data.
std::string FillDriveLetter(std::string text, char letter);

}  // namespace app
