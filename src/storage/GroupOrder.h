#pragma once
// The order in which recordings are listed to the user: by start time, and then
// each group's recordings together, the groups in the order of their first
// recording. The player's list and the card source's job list both use it, so
// that a position in one names the same recording in the other.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Sorts the items by `key` (an int64_t of an item), keeping the order of equal
// keys. Each key is worked out once, not at every comparison: a recording's
// time goes through the local calendar.
template <class T, class Key>
void StableSortByKey(std::vector<T>& items, Key key)
{
    std::vector<std::pair<int64_t, size_t>> keys;
    keys.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        keys.emplace_back(key(items[i]), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const auto& k : keys)
        sorted.push_back(std::move(items[k.second]));
    items = std::move(sorted);
}

// Moves every group's items up behind the group's first item, keeping the
// order within a group and between groups' first items. `key` gives an item's
// group key.
template <class T, class Key>
void GroupByKey(std::vector<T>& items, Key key)
{
    std::vector<T> grouped;
    grouped.reserve(items.size());
    std::vector<bool> taken(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i) {
        if (taken[i])
            continue;
        const auto k = key(items[i]);
        for (size_t j = i; j < items.size(); ++j) {
            if (!taken[j] && key(items[j]) == k) {
                taken[j] = true;
                grouped.push_back(std::move(items[j]));
            }
        }
    }
    items = std::move(grouped);
}
