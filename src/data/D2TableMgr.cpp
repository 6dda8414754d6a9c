/*
 * Turns tab-separated text into rows keyed by the text of their first cell. LoadTableByText walks
 * the lines once: the field line yields one TableFields shared by the rows, and each accepted
 * content line becomes a RowMap holding just its cells, so column names are resolved through the
 * shared index at lookup. ParseKey later supplies the integer key when LoadByTable fills a typed
 * table.
 */
#include "src/data/D2TableMgr.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace tabletext {

// Cuts a fixed ASCII set, independent of locale, so bytes of UTF-8 characters are left alone. The
// result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    size_t b = 0, e = s.size();
    while (b < e && space(s[b])) ++b;
    while (e > b && space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Gives one piece more than there are separators: "a,,b" yields "a", "" and "b", and an empty text
// yields one empty piece. The pieces are views into the caller's text.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

namespace {
// Succeeds only when the number fills the whole text, so "12x", " 12" and out-of-range values are
// refused. On failure `out` keeps its old value.
template <class T>
bool ParseWhole(std::string_view s, T& out) {
    // std::from_chars takes a minus but no plus, so the plus is removed here. The inner check
    // refuses "+-5", which would otherwise read as -5.
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s[0] == '-') return false;
    }
    if (s.empty()) return false;
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}
}  // namespace

bool ParseInt(std::string_view s, int& out) { return ParseWhole(s, out); }
bool ParseInt64(std::string_view s, long long& out) { return ParseWhole(s, out); }
bool ParseFloat(std::string_view s, float& out) { return ParseWhole(s, out); }
bool ParseBool(std::string_view s, bool& out) {
    auto lower = [](std::string_view a, const char* b) {
        size_t i = 0;
        for (; i < a.size() && b[i]; ++i) {
            char c = a[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != b[i]) return false;
        }
        // Both texts must end together, or "tru" would pass as "true".
        return i == a.size() && !b[i];
    };
    if (lower(s, "true")) {
        out = true;
        return true;
    }
    if (lower(s, "false")) {
        out = false;
        return true;
    }
    return false;
}

}  // namespace tabletext

namespace tabletext {
std::string Clip(std::string_view s, size_t limit) {
    if (s.size() <= limit) return std::string(s);
    // s[cut] is the first byte dropped. With limit 4 and a three-byte character at bytes 3 to 5,
    // cut moves from 4 to 3 and the whole character goes.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 character
    return std::string(s.substr(0, cut)) + "...";
}
}  // namespace tabletext

TableFields::TableFields(std::vector<std::string> names) : names_(std::move(names)) {
    for (size_t i = 0; i < names_.size(); ++i) {
        // emplace leaves an existing entry alone, so the first column of a name wins. Names a, b,
        // a, a give a=0, b=1 and list a once in repeated_.
        if (index_.emplace(names_[i], i).second) continue;
        if (std::find(repeated_.begin(), repeated_.end(), names_[i]) == repeated_.end()) repeated_.push_back(names_[i]);
    }
}

long TableFields::IndexOf(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? -1 : static_cast<long>(it->second);
}

const std::string* RowMap::Find(std::string_view column) const {
    static const std::string kEmpty;
    if (!fields_) return nullptr;
    long i = fields_->IndexOf(column);
    if (i < 0) return nullptr;
    // A known column beyond the end of a short row reads as empty, while an unknown column gives
    // nullptr. kEmpty is static so that the returned pointer stays valid.
    return static_cast<size_t>(i) < cells_.size() ? &cells_[static_cast<size_t>(i)] : &kEmpty;
}

const std::string& RowMap::at(std::string_view column) const {
    const std::string* cell = Find(column);
    if (!cell) throw std::out_of_range("no column \"" + tabletext::Clip(column) + "\"");
    return *cell;
}

size_t RowMap::size() const { return fields_ ? fields_->columnCount() - fields_->repeated().size() : 0; }

using tabletext::Clip;
using tabletext::Trim;

TableText D2TableMgr::LoadTable(const std::shared_ptr<ink::TextAsset>& resource, int fieldLine, int contentLine) {
    if (!resource) return {};
    return LoadTableByText(resource->name(), resource->text, fieldLine, contentLine);
}

namespace {
// Calls `each(piece)` for every piece of `s` between `sep`s (empty pieces too),
// without gathering them: a huge line is walked, not copied.
template <class F>
void ForEachPiece(std::string_view s, char sep, F&& each) {
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            each(s.substr(start));
            return;
        }
        each(s.substr(start, at - start));
        start = at + 1;
    }
}
}  // namespace

TableText D2TableMgr::LoadTableByText(std::string_view name, std::string_view text, int fieldLine, int contentLine) {
    TableText result;
    std::shared_ptr<const TableFields> fields;
    const std::string table(name);
    int n = 0;
    size_t lineStart = 0;
    // At lineStart == text.size() one last pass sees an empty line and drops it; lineStart then
    // passes the size and the loop ends.
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.empty()) continue;  // dropped before numbering
        ++n;
        // A blank line in a CRLF file still holds '\r', so it has been counted in n by now, unlike
        // a zero-length line.
        if (Trim(line).empty()) continue;
        if (n == fieldLine) {
            std::vector<std::string> names;
            bool anyName = false;
            ForEachPiece(line, '\t', [&](std::string_view f) {
                names.emplace_back(Trim(f));
                anyName = anyName || !names.back().empty();
            });
            if (!anyName) {
                ink::Log::Error("ParseTable fieldCnt <= 0, name:" + table);
                return result;
            }
            auto made = std::make_shared<TableFields>(std::move(names));
            for (const std::string& r : made->repeated())
                ink::Log::Warning("ParseTable: table " + table + " names the column \"" + Clip(r) +
                                  "\" more than once; its first column is read");
            fields = std::move(made);
        } else if (n >= contentLine) {
            // Without column names no cell can be looked up, so loading stops here with an empty
            // table.
            if (!fields) {
                ink::Log::Error("ParseTable fieldCnt null(fieldLine: " + std::to_string(fieldLine) +
                                "), name: " + table);
                return result;
            }
            const size_t columns = fields->columnCount();
            size_t cellCount = 0;
            std::vector<std::string> cells;
            ForEachPiece(line, '\t', [&](std::string_view c) {
                // Counts each piece but stores only as many as there are columns: five pieces
                // under three columns store three and leave cellCount at 5, so no short-row
                // warning follows.
                if (cellCount++ < columns) cells.emplace_back(Trim(c));
            });
            // With three columns, a line holding just "7" is skipped here, while "7" and "x" load
            // with a warning. In a one-column table a single cell is a full row.
            if (cellCount < 2 && cellCount < columns) {
                ink::Log::Error("这是一个空行,表:" + table + " , 行:" + std::to_string(n));
                continue;
            }
            // Copied before the cells are moved into the RowMap, because the key is still needed
            // for the log line below.
            std::string key = cells.empty() ? std::string() : cells.front();
            if (cellCount < columns)
                ink::Log::Warning("ParseTable: table " + table + ", line " + std::to_string(n) + " (key \"" +
                                  Clip(key) + "\") has " + std::to_string(cellCount) + " of " +
                                  std::to_string(columns) + " cells; the missing ones are read as empty");
            if (!result.Add(key, RowMap(fields, std::move(cells)))) {
                ink::Log::Error("An item with the same key has already been added. Key: " + Clip(key) +
                                ", table: " + table + ", key: " + Clip(key) + ", line: " + std::to_string(n));
            }
        }
    }
    return result;
}

// Throws instead of returning a default; LoadByTable catches it per row, so a bad key costs that
// row only. An empty key cell also throws, since ParseInt refuses empty text.
int D2TableMgr::ParseKey(const RowMap& row, const std::string& keyColumn) {
    const std::string* cell = row.Find(keyColumn);
    if (!cell) throw std::runtime_error("The key column \"" + Clip(keyColumn) + "\" is not in the table");
    int value = 0;
    if (!tabletext::ParseInt(*cell, value))
        throw std::runtime_error("The key \"" + Clip(*cell) + "\" of column " + Clip(keyColumn) + " is not an integer");
    return value;
}
