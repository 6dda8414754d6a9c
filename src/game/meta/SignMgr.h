#pragma once
// The daily sign-in: one record per row of the sign-in table, the number of
// days signed ("SignInDay", the counter of TaskType::SignInDay, default 0) and
// the date of the last sign-in ("LastSignedTime", default yesterday at 00:00).
// Signing the next day pays its RewardNum in gold, at most once a calendar day.
//
// "LastSignedTime" is written in ISO 8601 (see SignDate). A stored text that is
// not a date in any form it reads is taken as the default, with a warning, so
// a damaged value never stops start-up.
#include <memory>
#include <string>
#include <vector>

#include "src/framework/Singleton.h"
#include "src/game/meta/SignDate.h"
#include "src/game/meta/SignInfo.h"

class SignMgr : public Singleton<SignMgr> {
public:
    static constexpr const char* kClassName = "SignMgr";

    std::vector<std::shared_ptr<SignInfo>> signInfoList;  // in table order
    // Whole calendar days from the last sign-in's date to today's.
    long dayInterval = 0;

    // Start-up: dayInterval, then the records (each refreshed).
    void Init();
    // dayInterval again, then every record refreshed.
    void RefreshList();
    // RefreshList, then whether any day is CanSign.
    bool HasCanSign();
    // The first record of that day, or nullptr.
    std::shared_ptr<SignInfo> GetSignInfo(int day) const;
    // Signs `day` when it is CanSign: the count goes up, today is stored, the
    // record becomes Signed and its reward is added to the gold (held within
    // the int range). No record logs "signInfo is null:" + day.
    void TrySign(int day);
    void Clear() {}

    int SignDay() const;
    // Stores the count, posts TaskValueChange [SignInDay], then SignDayChange [v].
    void SetSignDay(int value);

    // The stored text, or the default (yesterday at 00:00, ISO 8601).
    std::string LastSignedTime() const;
    void SetLastSignedTime(const std::string& text);

private:
    void ComputeInterval();
};
