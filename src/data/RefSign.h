/*
 * Copies one sign-in row into typed fields, so the values outlast the shared current row.
 */
#pragma once
// A row of the sign-in table ("refdata/sign"), keyed by Day.
#include "src/data/RefBase.h"
#include "src/data/RefEnums.h"

class RefSign : public RefTable<RefSign> {
public:
    static constexpr const char* kClassName = "RefSign";

    int Day = 0;
    ::RewardType RewardType = ::RewardType::Coin;
    int RewardNum = 0;

    std::string GetFirstKeyName() const override { return "Day"; }
    void LoadByLine(const RowMap& row, int rowLine) override {
        // Must come first: the getters below read the row that this call makes current.
        RefBase::LoadByLine(row, rowLine);
        Day = GetInt("Day");
        RewardType = GetEnum<::RewardType>("RewardType");
        RewardNum = GetInt("RewardNum");
    }
};
