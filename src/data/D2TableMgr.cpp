#include "src/data/D2TableMgr.h"

#include <charconv>
#include <stdexcept>

namespace tabletext {

std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    size_t b = 0, e = s.size();
    while (b < e && space(s[b])) ++b;
    while (e > b && space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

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
template <class T>
bool ParseWhole(std::string_view s, T& out) {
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

using tabletext::Split;
using tabletext::Trim;

TableText D2TableMgr::LoadTable(const std::shared_ptr<ink::TextAsset>& resource, int fieldLine, int contentLine) {
    if (!resource) return {};
    return LoadTableByText(resource->name(), resource->text, fieldLine, contentLine);
}

TableText D2TableMgr::LoadTableByText(std::string_view name, std::string_view text, int fieldLine, int contentLine) {
    TableText result;
    std::vector<std::string> fields;
    bool haveFields = false;
    int n = 0;
    for (std::string_view line : Split(text, '\n')) {
        if (line.empty()) continue;  // dropped before numbering
        ++n;
        if (Trim(line).empty()) continue;
        if (n == fieldLine) {
            for (std::string_view f : Split(line, '\t')) fields.emplace_back(Trim(f));
            bool anyName = false;
            for (const auto& f : fields) anyName = anyName || !f.empty();
            if (!anyName) {
                ink::Log::Error("ParseTable fieldCnt <= 0, name:" + std::string(name));
                return result;
            }
            haveFields = true;
        } else if (n >= contentLine) {
            if (!haveFields) {
                ink::Log::Error("ParseTable fieldCnt null(fieldLine: " + std::to_string(fieldLine) +
                                "), name: " + std::string(name));
                return result;
            }
            std::vector<std::string_view> cells = Split(line, '\t');
            if (cells.size() < 2 && cells.size() < fields.size()) {
                ink::Log::Error("这是一个空行,表:" + std::string(name) + " , 行:" + std::to_string(n));
                continue;
            }
            RowMap row;
            for (size_t i = 0; i < fields.size(); ++i)
                row[fields[i]] = i < cells.size() ? std::string(Trim(cells[i])) : std::string();
            std::string key(Trim(cells[0]));
            if (!result.Add(key, std::move(row))) {
                ink::Log::Error("An item with the same key has already been added. Key: " + key +
                                ", table: " + std::string(name) + ", key: " + key + ", line: " + std::to_string(n));
            }
        }
    }
    return result;
}

int D2TableMgr::ParseKey(const RowMap& row, const std::string& keyColumn) {
    auto it = row.find(keyColumn);
    if (it == row.end()) throw std::runtime_error("The key column \"" + keyColumn + "\" is not in the table");
    int value = 0;
    if (!tabletext::ParseInt(it->second, value))
        throw std::runtime_error("The key \"" + it->second + "\" of column " + keyColumn + " is not an integer");
    return value;
}
