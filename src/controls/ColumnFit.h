#pragma once
// Column widths that keep every column's text whole: the widths a layout asks
// for, widened where a column's text needs more, the difference taken from
// the columns that have room to spare.

#include <vector>

namespace controls {

// `wanted` and `needed` hold one width per column (a missing need counts as 0).
// A column narrower than its need grows to it; the pixels come from the
// columns with the most room above their own needs first, so that the total
// stays as wanted while there is room. Without enough room the total grows.
std::vector<int> FitColumnWidths(const std::vector<int>& wanted, const std::vector<int>& needed);

}  // namespace controls
