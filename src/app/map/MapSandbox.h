#pragma once
// Chromium will not start its sandbox for root and ends the whole process when
// asked to, so the map window would take the program down for a user who runs
// it as root (for raw access to the card). Run as root, the map's browser goes
// without the sandbox: it only shows our own pages and the one map service the
// request filter lets through.
#include <sys/types.h>

namespace app {

// Sets QTWEBENGINE_DISABLE_SANDBOX=1 for the effective user `euid` 0 unless the
// variable is already set; true when it set it. Call before the application.
bool PrepareMapBrowser(uid_t euid);

}  // namespace app
