#pragma once
// A stable counting sort for the per-step lists: `out` receives `items` ordered
// by `keys` (parallel to `items`, each in [0, keyCount)), items of one key in
// their input order. `starts` is scratch; nothing allocates once both vectors
// have grown to the step's size.
#include <cstddef>
#include <vector>

namespace ink {

template <class T>
void StableSortByKey(const std::vector<int>& keys, int keyCount, const std::vector<T>& items, std::vector<int>& starts,
                     std::vector<T>& out) {
    starts.assign(static_cast<size_t>(keyCount) + 1, 0);
    for (int k : keys) ++starts[static_cast<size_t>(k) + 1];
    for (size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
    out.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        out[static_cast<size_t>(starts[static_cast<size_t>(keys[i])]++)] = items[i];
}

}  // namespace ink
