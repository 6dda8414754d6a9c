#pragma once
// A reference table as text: rows in file order, each mapping column name to
// cell text, keyed by the row's first cell.
//
// A row shares its table's column list and keeps only the cells its line had
// (at most one a column): a column past the line's last cell reads as the empty
// text. So a wide field line over many short lines costs one list of names, not
// a cell per column per row.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The column names of a table's field line. A name that repeats an earlier one
// refers to the earlier column.
class TableFields {
public:
    explicit TableFields(std::vector<std::string> names);
    const std::vector<std::string>& names() const { return names_; }
    size_t columnCount() const { return names_.size(); }
    // The column of that name (its first place), or -1.
    long IndexOf(std::string_view name) const;
    // Names given more than once, each once, in field-line order.
    const std::vector<std::string>& repeated() const { return repeated_; }

private:
    std::vector<std::string> names_;
    std::map<std::string, size_t, std::less<>> index_;
    std::vector<std::string> repeated_;
};

class RowMap {
public:
    RowMap() = default;
    RowMap(std::shared_ptr<const TableFields> fields, std::vector<std::string> cells)
        : fields_(std::move(fields)), cells_(std::move(cells)) {}

    // The cell of `column` (the empty text past the line's cells), or nullptr
    // when the table has no such column.
    const std::string* Find(std::string_view column) const;
    // The same; throws std::out_of_range for a column the table lacks.
    const std::string& at(std::string_view column) const;
    bool contains(std::string_view column) const { return Find(column) != nullptr; }
    // The number of distinct columns.
    size_t size() const;
    void clear() {
        fields_.reset();
        cells_.clear();
    }

private:
    std::shared_ptr<const TableFields> fields_;
    std::vector<std::string> cells_;
};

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
// A cell or line as it goes into a log line: whole up to `limit` bytes, else
// cut at a character boundary and marked with "...".
std::string Clip(std::string_view s, size_t limit = 200);
}  // namespace tabletext
