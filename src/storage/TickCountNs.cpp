/*
 * Widens the milliseconds to 64 bits before multiplying, so the product cannot overflow.
 */
#include "storage/TickCountNs.h"

#include "platform/Clock.h"

uint64_t TickCountNs() { return uint64_t{platform::GetTickCount()} * 1000000u; }
