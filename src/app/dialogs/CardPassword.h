#pragma once
// The card-password checks the main window and the toolbox share: whether a
// drive holds a camera card that the password opens, silently or with a
// message that says why not. Both go through controller `ctrl`'s card
// maintenance; `drive` is the drive's root ("D:\"), its first letter counts.
#include <string>

class ZRCtrl;

namespace app {

// True when the card answers 0 to the password (it matches, or the card has none).
bool CheckCardPassword(ZRCtrl* ctrl, const std::string& drive, const std::u16string& password);

// As CheckCardPassword; a failure shows one warning: no administrator rights
// (357), a card of at most 2 GiB (332), not a camera card (301), the wrong
// password (321) or the drive not found (314 with its letter). Other codes
// fail silently.
bool VerifyCardPassword(ZRCtrl* ctrl, const std::string& drive, const std::u16string& password);

// The text id VerifyCardPassword shows for `code`, 0 for none.
unsigned CardPasswordMessage(int code);

}  // namespace app
