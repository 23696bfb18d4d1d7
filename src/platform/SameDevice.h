#pragma once
// Whether two paths lead to one card: the same block device (by device number,
// so that two nodes of one disk match) or the same image file (by file identity,
// so that two names of one file match).
#include <string>

namespace platform {

// True when both paths exist and name the same block device or the same regular
// file; false otherwise, a block device and a file never matching.
bool SameDevice(const std::string& pathA, const std::string& pathB);

}  // namespace platform
