/*
 * Raises narrow columns to their needs while summing the deficit, then takes it back from the
 * roomiest columns.
 */
#include "controls/ColumnFit.h"

#include <algorithm>
#include <numeric>

namespace controls {

std::vector<int> FitColumnWidths(const std::vector<int>& wanted, const std::vector<int>& needed)
{
    std::vector<int> widths = wanted;
    auto need = [&](size_t i) { return i < needed.size() ? needed[i] : 0; };
    int deficit = 0;
    for (size_t i = 0; i < widths.size(); ++i)
        if (widths[i] < need(i)) {
            deficit += need(i) - widths[i];
            widths[i] = need(i);
        }
    std::vector<size_t> order(widths.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Wanted {50, 100, 80} with needs {70, 60, 70} leaves room {0, 40, 10}; the second column
    // gives all 20, making {70, 80, 80}. Ties keep column order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return widths[a] - need(a) > widths[b] - need(b); });
    for (size_t i : order) {
        const int take = std::min(deficit, std::max(0, widths[i] - need(i)));
        widths[i] -= take;
        deficit -= take;
    }
    return widths;
}

}  // namespace controls
