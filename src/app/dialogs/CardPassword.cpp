/*
 * Asks the controller whether a password opens the card in a drive and turns a refusal code into a
 * text id. Both public checks send the same query through Check; VerifyCardPassword goes on to
 * look its code up in CardPasswordMessage and shows the text found there.
 */
#include "app/dialogs/CardPassword.h"

#include "app/dialogs/UiMessage.h"
#include "playback/ZR.h"

namespace app {

namespace {

constexpr unsigned kNoAdminRights = 357;
constexpr unsigned kCardTooSmall = 332;
constexpr unsigned kNotFormatted = 301;
constexpr unsigned kWrongPassword = 321;
constexpr unsigned kCheckDisk = 314;

int Check(ZRCtrl* ctrl, const std::string& drive, const std::u16string& password)
{
    return ZR_CheckPassword(ctrl, drive.c_str(), password);
}

}  // namespace

unsigned CardPasswordMessage(int code)
{
    switch (code) {
    case -13: return kNoAdminRights;
    case -8: return kCardTooSmall;
    case -7: return kNotFormatted;
    case -4: return kWrongPassword;
    case -1: return kCheckDisk;
    default: return 0;
    }
}

bool CheckCardPassword(ZRCtrl* ctrl, const std::string& drive, const std::u16string& password)
{
    return Check(ctrl, drive, password) == 0;
}

bool VerifyCardPassword(ZRCtrl* ctrl, const std::string& drive, const std::u16string& password)
{
    const int code = Check(ctrl, drive, password);
    if (code == 0)
        return true;
    // Only code -1 gives kCheckDisk, whose message names the drive; an empty path has no first
    // letter, so '?' stands in.
    if (const unsigned text = CardPasswordMessage(code); text == kCheckDisk)
        ShowDriveMessage(text, drive.empty() ? '?' : drive[0], platform::NoticeIcon::kWarning);
    else if (text != 0)
        ShowUiMessage(text, platform::NoticeIcon::kWarning);
    return false;
}

}  // namespace app
