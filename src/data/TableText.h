#pragma once
// A reference table as text: rows in file order, each a map from column name
// to cell text, keyed by the row's first cell.
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

using RowMap = std::map<std::string, std::string, std::less<>>;

class TableText {
public:
    // False (and nothing added) when the key is already there.
    bool Add(std::string key, RowMap row) {
        if (index_.count(key)) return false;
        index_.emplace(key, rows_.size());
        rows_.emplace_back(std::move(key), std::move(row));
        return true;
    }
    const RowMap* Find(const std::string& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &rows_[it->second].second;
    }
    const std::vector<std::pair<std::string, RowMap>>& rows() const { return rows_; }
    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }

private:
    std::vector<std::pair<std::string, RowMap>> rows_;
    std::unordered_map<std::string, size_t> index_;
};

namespace tabletext {
// Trims ASCII white space (space, tab, CR, LF, VT, FF) at both ends.
std::string_view Trim(std::string_view s);
// Splits at every `sep`, keeping empty pieces.
std::vector<std::string_view> Split(std::string_view s, char sep);
// Whole-text parses of trimmed cells: an optional sign and digits (no overflow);
// a decimal or exponent float; "true"/"false" in any case. False on failure.
bool ParseInt(std::string_view s, int& out);
bool ParseInt64(std::string_view s, long long& out);
bool ParseFloat(std::string_view s, float& out);
bool ParseBool(std::string_view s, bool& out);
}  // namespace tabletext
