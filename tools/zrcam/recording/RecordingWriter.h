#pragma once
// Puts a laid-out recording into a card image at its slot.
#include <cstdint>
#include <string>

#include "RecordingSlot.h"

namespace zrcam {

// Writes every piece at `slotStart` + its offset into the existing image (or
// device) at `path`; 0, or -errno. Nothing outside the slot is touched.
int WriteRecording(const std::string& path, int64_t slotStart, const SlotLayout& layout);

}  // namespace zrcam
