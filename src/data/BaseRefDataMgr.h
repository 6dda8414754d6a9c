#pragma once
// Drives the loading of reference tables by row type: the table named after
// the row class is asked of LocalAssetMgr under "refdata/" and read into the
// row class's cacheMap. `pendings` counts loads started and not yet finished.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/time/Routine.h"
#include "src/data/D2TableMgr.h"
#include "src/data/LocalAssetMgr.h"
#include "src/data/TableText.h"
#include "src/framework/EnumInfo.h"
#include "src/framework/Singleton.h"

template <class T>
class BaseRefDataMgr : public Singleton<T> {
public:
    static inline int pendings = 0;

    // Loads Row's table into `table` (its cacheMap) inside the call. A load
    // replaces what the table held: loading again (a second boot in one
    // process) reads the rows afresh rather than reporting each as a duplicate.
    template <class Row>
    void LoadGeneric(std::map<int, std::shared_ptr<Row>>& table) {
        ++pendings;
        table.clear();
        const std::string name = Row::TableName();
        ink::Log::Info("LoadTable:<" + name + "> start ...");
        LocalAssetMgr::Instance().Load_RefData(name, [&table](std::shared_ptr<ink::TextAsset> text) {
            TableText data = D2TableMgr::LoadTable(text, 2, 3);
            if (D2TableMgr::LoadByTable(table, data)) --pendings;
        });
    }

    // LoadGeneric, then waits frame by frame until no load is pending.
    template <class Row>
    ink::Routine Co_LoadGeneric(std::map<int, std::shared_ptr<Row>>& table) {
        LoadGeneric(table);
        while (pendings > 0) co_await ink::NextFrame{};
    }

    // Converts a cell text to V: an enum by member name (case ignored), text,
    // float, int, bool or 64-bit int. An empty text gives the empty text or V's
    // default; a text that does not parse logs
    // "ParseValue type:<type>, value:<text>, failed: <why>" and gives no value.
    template <class V>
    static std::optional<V> ParseValue(std::string_view text) {
        if (text.empty()) return V{};
        std::string_view s = tabletext::Trim(text);
        if constexpr (std::is_same_v<V, std::string>) {
            return std::string(s);
        } else if constexpr (NamedEnum<V>) {
            if (auto v = EnumParse<V>(s, true)) return *v;
            return Failed<V>(EnumTypeName<V>(), text, "no member of that name");
        } else if constexpr (std::is_same_v<V, float>) {
            float v = 0;
            if (s.empty() || s == "0") return 0.0f;
            if (tabletext::ParseFloat(s, v)) return v;
            return Failed<V>("float", text, "not a number");
        } else if constexpr (std::is_same_v<V, int>) {
            int v = 0;
            if (s.empty()) return 0;
            if (tabletext::ParseInt(s, v)) return v;
            return Failed<V>("int", text, "not a 32-bit integer");
        } else if constexpr (std::is_same_v<V, bool>) {
            bool v = false;
            if (tabletext::ParseBool(s, v)) return v;
            return Failed<V>("bool", text, "not true or false");
        } else if constexpr (std::is_same_v<V, long long> || std::is_same_v<V, int64_t>) {
            long long v = 0;
            if (tabletext::ParseInt64(s, v)) return static_cast<V>(v);
            return Failed<V>("long", text, "not a 64-bit integer");
        } else {
            static_assert(sizeof(V) == 0, "ParseValue reads enums, std::string, float, int, bool and 64-bit ints");
        }
    }

private:
    template <class V>
    static std::optional<V> Failed(const char* type, std::string_view text, const char* why) {
        ink::Log::Error(std::string("ParseValue type:") + type + ", value:" + tabletext::Clip(text) + ", failed: " + why);
        return std::nullopt;
    }
};
