#pragma once
// Page-granular memory straight from the system, committed at once: the stand-in
// for reserving and committing virtual memory in one call.
#include <cstddef>

namespace platform {

// Answers a zero-filled read-write block of `size` bytes, or null when it cannot
// be had (or `size` is 0). Release it with VirtualRelease and the same size.
void* VirtualCommit(size_t size);
void VirtualRelease(void* block, size_t size);

}  // namespace platform
