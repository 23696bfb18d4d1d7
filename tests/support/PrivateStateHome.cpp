#include "support/PrivateStateHome.h"

#include <cstdlib>

namespace zrtest {

const std::string& PrivateStateHome()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/zrplay-state-XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string path = made ? made : "/tmp";
        setenv("XDG_STATE_HOME", path.c_str(), 1);
        return path;
    }();
    return dir;
}

}  // namespace zrtest
