/*
 * Loads a text by id, fills in a drive letter where asked, then traces it and passes it to the
 * notice service.
 */
#include "app/dialogs/UiMessage.h"

#include "app/settings/SettingsPrompts.h"
#include "platform/Trace.h"
#include "strings/UiLanguage.h"

namespace app {

namespace {

void Show(const std::string& text, platform::NoticeIcon icon)
{
    platform::Trace("UiMessage - %s\n", text.c_str());
    platform::ShowNotice(text, WarningCaption(), icon);
}

}  // namespace

void ShowUiMessage(uint32_t textId, platform::NoticeIcon icon) { Show(LoadUiString(textId), icon); }

void ShowDriveMessage(uint32_t textId, char letter, platform::NoticeIcon icon)
{
    Show(FillDriveLetter(LoadUiString(textId), letter), icon);
}

std::string FillDriveLetter(std::string text, char letter)
{
    const size_t at = text.find("%c");
    // Only the first "%c" is replaced; a text without one comes back unchanged.
    if (at != std::string::npos)
        text.replace(at, 2, 1, letter);
    return text;
}

}  // namespace app
