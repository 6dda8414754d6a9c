#pragma once
// A row of the shop table ("refdata/shop"), keyed by ItemId.
#include "src/data/RefBase.h"
#include "src/data/RefEnums.h"

class RefShop : public RefTable<RefShop> {
public:
    static constexpr const char* kClassName = "RefShop";

    int ItemId = 0;
    ::UnLockType UnLockType = ::UnLockType::None;
    int Param = 0;  // the gold price or the task id, by UnLockType
    std::string Desc;  // a format text with one placeholder

    std::string GetFirstKeyName() const override { return "ItemId"; }
    void LoadByLine(const RowMap& row, int rowLine) override {
        RefBase::LoadByLine(row, rowLine);
        ItemId = GetInt("ItemId");
        UnLockType = GetEnum<::UnLockType>("UnLockType");
        Param = GetInt("Param");
        Desc = GetString("Desc");
    }
};
