/*
 * Limits a scroll position: range 0..99 with page 10 ends at 90.
 */
#include "controls/base/ScrollClamp.h"

#include <algorithm>

namespace controls {

int ClampScrollPos(int pos, int min, int max, int page)
{
    // An oversized page would put last below min, which std::clamp does not allow.
    const int last = std::max(min, max - std::max(page, 1) + 1);
    return std::clamp(pos, min, last);
}

}  // namespace controls
