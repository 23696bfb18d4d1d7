#pragma once
// The mounted file systems, as far as raw writes to a drive must know them.
#include <sys/types.h>

namespace platform {

// Unmounts every file system mounted from the block device `disk` or from one of
// its partitions; 0, or -errno of the first unmount that failed.
int UnmountFrom(dev_t disk);

}  // namespace platform
