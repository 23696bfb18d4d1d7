#pragma once
// Points XDG_STATE_HOME at a private folder for the whole test run, so that the
// controller's trace file never lands in the user's own state folder.
#include <string>

namespace zrtest {

// The folder (made once, on the first call).
const std::string& PrivateStateHome();

}  // namespace zrtest
