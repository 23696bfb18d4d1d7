#include "platform/VirtualMemory.h"

#include <sys/mman.h>

namespace platform {

void* VirtualCommit(size_t size)
{
    if (size == 0)
        return nullptr;
    // MAP_POPULATE faults the pages in now, so that a producer writing frames
    // later never pays for the first touch.
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void VirtualRelease(void* block, size_t size)
{
    if (block)
        munmap(block, size);
}

}  // namespace platform
