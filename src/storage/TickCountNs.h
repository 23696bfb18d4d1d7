#pragma once
#include <cstdint>

// The playback clock: the 32-bit millisecond tick count in nanoseconds. Wraps to 0
// together with the tick count, about every 49.7 days.
uint64_t TickCountNs();
