/*
 * Sets one environment variable for root, keeping any value already present, even an empty one.
 */
#include "app/map/MapSandbox.h"

#include <cstdlib>

namespace app {

bool PrepareMapBrowser(uid_t euid)
{
    constexpr const char* kVariable = "QTWEBENGINE_DISABLE_SANDBOX";
    if (euid != 0 || std::getenv(kVariable))
        return false;
    return ::setenv(kVariable, "1", 0) == 0;
}

}  // namespace app
