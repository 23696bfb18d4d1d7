#pragma once
// Scroll positions as a scroll bar with a page size keeps them: the last
// reachable position is max - page + 1, so the page never runs past the end.

namespace controls {

// Returns pos limited to [min, max - page + 1] (page <= 1 counts as one line);
// an empty range gives min.
int ClampScrollPos(int pos, int min, int max, int page);

}  // namespace controls
