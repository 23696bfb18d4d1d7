/*
 * Turns the answers of the toolbox's card operations into a text and an icon, with one function
 * for each operation. These functions show nothing themselves: the caller passes a chosen notice
 * to ShowToolboxNotice, which adds the drive letter. A code that a switch does not list ends in
 * kUnknownFailure.
 */
#include "app/dialogs/ToolboxMessages.h"

#include "app/dialogs/UiMessage.h"
#include "storage/CDiskSystem.h"

namespace app {

namespace {

using Icon = platform::NoticeIcon;
using namespace toolbox_text;

// What a failure that no table lists shows: the card did not take the operation.
constexpr ToolboxNotice kUnknownFailure{kCardLocked, Icon::kError};

}  // namespace

std::vector<ToolboxNotice> FormatNotices(bool done, int code)
{
    if (done)
        return {{kFormatDone, Icon::kInformation}};
    std::vector<ToolboxNotice> notices;
    // The order is the order of the messages: kCardTooSmall gives 332 and then 328, while another
    // failure gives 328 alone.
    if (code == CDiskSystem::kCardTooSmall)
        notices.push_back({kCardTooSmall, Icon::kError});
    notices.push_back({kCardLocked, Icon::kError});
    return notices;
}

ToolboxNotice FirmwareNotice(int code)
{
    switch (code) {
    case CDiskSystem::kOk: return {kUploadDone, Icon::kInformation};
    case CDiskSystem::kNotFormatted: return {kNotFormatted, Icon::kError};
    case CDiskSystem::kNoMemory: return {kNoMemory, Icon::kError};
    case CDiskSystem::kBadFirmware: return {kInvalidFile, Icon::kWarning};
    case CDiskSystem::kFailed: return {kCheckDisk, Icon::kWarning};
    default: return kUnknownFailure;
    }
}

ToolboxNotice PasswordNotice(int code)
{
    switch (code) {
    case CDiskSystem::kOk: return {kPasswordDone, Icon::kInformation};
    case CDiskSystem::kWrongOldPassword: return {kWrongOldPassword, Icon::kInformation};
    case CDiskSystem::kNeedOldPassword: return {kNeedOldPassword, Icon::kInformation};
    case CDiskSystem::kFailed: return {kCheckDisk, Icon::kWarning};
    case CDiskSystem::kNotFormatted: return {kNotFormatted, Icon::kError};
    default: return kUnknownFailure;
    }
}

std::optional<ToolboxNotice> SpeedTestNotice(int code)
{
    switch (code) {
    // An empty result means success here, so the caller must test it before showing a notice.
    case CDiskSystem::kOk: return std::nullopt;
    case CDiskSystem::kFailed: return ToolboxNotice{kCheckDisk, Icon::kWarning};
    default: return kUnknownFailure;
    }
}

std::string TimeZoneLine(const std::string& prefix, int hours)
{
    if (hours == 0 || hours < CDiskSystem::kMinZone || hours > CDiskSystem::kMaxZone)
        return {};
    // A negative number brings its own minus sign from to_string, so only positive hours need the
    // plus: 5 ends in "GMT +5", -5 in "GMT -5".
    return prefix + (hours > 0 ? " GMT +" : " GMT ") + std::to_string(hours);
}

void ShowToolboxNotice(const ToolboxNotice& notice, char letter) { ShowDriveMessage(notice.text, letter, notice.icon); }

}  // namespace app
