#pragma once
// Base of the reference-table row classes. LoadByLine makes a row the current
// one; the typed getters read its cells by column name and report a badly
// filled cell with the row class, the row number and the column, returning the
// type's default (an empty cell is the default without a report).
//
//   class RefShop : public RefTable<RefShop> {
//       static constexpr const char* kClassName = "RefShop";   // table "shop"
//       std::string GetFirstKeyName() const override { return "ItemId"; }
//       void LoadByLine(const RowMap& row, int line) override { RefBase::LoadByLine(row, line); ItemId = GetInt("ItemId"); ... }
//   };
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "src/data/TableText.h"
#include "src/framework/EnumInfo.h"

class RefBase {
public:
    virtual ~RefBase() = default;

    int line = 0;  // the row's number, counted from 1 in file order

    virtual std::string GetFirstKeyName() const { return "refbase"; }
    virtual void LoadByLine(const RowMap& row, int rowLine);
    // Forgets the current row (after a row has been read).
    static void ClearData() { lineValue.clear(); }

    // "RefShop" -> "shop": lower case, without the first three letters.
    static std::string TableNameFor(std::string_view className);

protected:
    // The row class's own name, for cell errors.
    virtual const char* RefName() const { return "RefBase"; }

    int GetInt(std::string_view column) const;
    float GetFloat(std::string_view column) const;
    bool GetBool(std::string_view column) const;
    std::string GetString(std::string_view column) const;
    template <NamedEnum E>
    E GetEnum(std::string_view column) const {
        const std::string* cell = Cell(column);
        if (!cell) {
            EnumError(column, EnumTypeName<E>(), "");
            return static_cast<E>(0);
        }
        if (cell->empty()) return static_cast<E>(0);
        if (auto v = EnumParse<E>(*cell, true)) return *v;
        EnumError(column, EnumTypeName<E>(), *cell);
        return static_cast<E>(0);
    }

    // The cell of the current row, or nullptr (after logging the cell error)
    // when the row has no such column.
    const std::string* Cell(std::string_view column) const;
    void CellError(std::string_view column, std::string_view text) const;
    static void EnumError(std::string_view column, const char* enumName, std::string_view text);

    static inline RowMap lineValue;  // the row being read
};

// A row class with its table: `cacheMap` (key -> row) and GetRef.
template <class Derived>
class RefTable : public RefBase {
public:
    static inline std::map<int, std::shared_ptr<Derived>> cacheMap;

    static std::string TableName() { return TableNameFor(Derived::kClassName); }

    // The row with that key, or nullptr after logging "error <Class> key:<key>".
    static std::shared_ptr<Derived> GetRef(int key) {
        auto it = cacheMap.find(key);
        if (it != cacheMap.end()) return it->second;
        ink::Log::Error(std::string("error ") + Derived::kClassName + " key:" + std::to_string(key));
        return nullptr;
    }

protected:
    const char* RefName() const override { return Derived::kClassName; }
};
