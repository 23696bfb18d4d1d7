#pragma once
// Readable rectangles in test failure messages.
#include <ostream>

#include "platform/Rect.h"

namespace platform {
inline void PrintTo(const Rect& r, std::ostream* os)
{
    *os << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
}
inline void PrintTo(const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }
}  // namespace platform
