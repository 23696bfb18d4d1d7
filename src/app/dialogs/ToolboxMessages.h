#pragma once
// What the toolbox tells the user after each card operation, by the operation's
// answer: a text of the string tables and its icon. Every failure has a text;
// a code that no operation is known to answer gets the locked-card text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/UserNotice.h"

namespace app {

struct ToolboxNotice {
    uint32_t text = 0;  // may carry "%c" for the drive letter
    platform::NoticeIcon icon = platform::NoticeIcon::kInformation;
    bool operator==(const ToolboxNotice&) const = default;
};

namespace toolbox_text {
inline constexpr uint32_t kNotFormatted = 301;
inline constexpr uint32_t kFormatDone = 306;
inline constexpr uint32_t kAskFormat = 308;
inline constexpr uint32_t kAskUpload = 311;
inline constexpr uint32_t kUploadDone = 312;
inline constexpr uint32_t kInvalidFile = 313;
inline constexpr uint32_t kCheckDisk = 314;
inline constexpr uint32_t kNoMemory = 315;
inline constexpr uint32_t kPasswordDone = 316;
inline constexpr uint32_t kNeedOldPassword = 318;
inline constexpr uint32_t kPasswordsDiffer = 319;
inline constexpr uint32_t kWrongOldPassword = 320;
inline constexpr uint32_t kCardLocked = 328;
inline constexpr uint32_t kCardTooSmall = 332;
inline constexpr uint32_t kChooseFirmware = 334;
inline constexpr uint32_t kTimeZoneIs = 134;
}  // namespace toolbox_text

// After the full format: its result and the code it handed back. A format that
// failed on a card of at most 2 GiB says so before the locked-card text.
std::vector<ToolboxNotice> FormatNotices(bool done, int code);
ToolboxNotice FirmwareNotice(int code);
ToolboxNotice PasswordNotice(int code);
// Nothing after a speed test that ran: it shows its own result box.
std::optional<ToolboxNotice> SpeedTestNotice(int code);

// The time-zone line for the zone `hours` that the card was last given:
// "<prefix> GMT +5", "<prefix> GMT -5"; empty for GMT+0 and for an answer that
// is no zone (a failed write).
std::string TimeZoneLine(const std::string& prefix, int hours);

// Shows `notice` through the process's message boxes, "%c" filled with `letter`.
void ShowToolboxNotice(const ToolboxNotice& notice, char letter);

}  // namespace app
