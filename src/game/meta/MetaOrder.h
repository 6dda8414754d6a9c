#pragma once
// The rows of a table's cacheMap in the order of the table's lines (the map
// itself is ordered by key): the order the meta records are listed and shown.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

template <class Row>
std::vector<std::shared_ptr<Row>> RowsInTableOrder(const std::map<int, std::shared_ptr<Row>>& table) {
    std::vector<std::shared_ptr<Row>> rows;
    rows.reserve(table.size());
    for (const auto& entry : table)
        if (entry.second) rows.push_back(entry.second);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->line < b->line; });
    return rows;
}
