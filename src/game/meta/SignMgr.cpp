/*
 * Decides which sign-in day can be claimed and pays for it. ComputeInterval turns the stored date
 * into dayInterval, and each record's Refresh combines that with the stored day count, so the
 * interval must be current before records are built or refreshed. TrySign acts on the state from
 * the last refresh, stores the count and date as one write, then updates the record and adds the
 * gold.
 */
#include "src/game/meta/SignMgr.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "src/data/LocalSave.h"
#include "src/data/TableText.h"
#include "src/framework/Send.h"
#include "src/game/economy/CurrencyMgr.h"
#include "src/game/meta/MetaOrder.h"

namespace {
constexpr const char* kLastSignedKey = "LastSignedTime";

int AddWithinInt(int a, int b) {
    // Summed in 64 bits and then clamped, so 2147483647 + 1 stays 2147483647 instead of
    // overflowing.
    const int64_t sum = int64_t{a} + b;
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void SignMgr::Init() {
    ComputeInterval();
    signInfoList.clear();
    for (const auto& row : RowsInTableOrder(RefSign::cacheMap)) signInfoList.push_back(std::make_shared<SignInfo>(row));
    ink::Log::Info("SignMgr Init: " + std::to_string(signInfoList.size()) + " days, " + std::to_string(SignDay()) +
                   " signed, days since the last sign-in: " + std::to_string(dayInterval));
}

void SignMgr::RefreshList() {
    ComputeInterval();
    for (const auto& s : signInfoList) s->Refresh();
}

bool SignMgr::HasCanSign() {
    // Starts with a full refresh because the date may have changed since the records were last
    // read.
    RefreshList();
    return std::any_of(signInfoList.begin(), signInfoList.end(),
                       [](const auto& s) { return s->signState == SignState::CanSign; });
}

std::shared_ptr<SignInfo> SignMgr::GetSignInfo(int day) const {
    for (const auto& s : signInfoList)
        if (s->Day() == day) return s;
    return nullptr;
}

void SignMgr::TrySign(int day) {
    std::shared_ptr<SignInfo> info = GetSignInfo(day);
    if (!info) {
        ink::Log::Error("signInfo is null:" + std::to_string(day));
        return;
    }
    if (info->signState != SignState::CanSign) return;
    // The day count and its date are only right together: a game ended between
    // the two writes would otherwise count the day and still offer it again.
    ink::Store::WriteTogether([&] {
        SetSignDay(AddWithinInt(SignDay(), 1));
        SetLastSignedTime(SignDate::Now().Midnight().ToIso());
    });
    // The stored date is now today, so the interval becomes 0. Going from 3 to 4 signed days makes
    // day 4 Signed, while day 5 stays SignLock until the date changes; only this record needs a
    // refresh.
    ComputeInterval();
    info->Refresh();
    CurrencyMgr& gold = CurrencyMgr::Instance();
    gold.SetGold(AddWithinInt(gold.Gold(), info->refSign->RewardNum));
}

int SignMgr::SignDay() const { return LocalSave::GetInt(TaskType::SignInDay, 0); }

void SignMgr::SetSignDay(int value) {
    // Stored before the posts, since task records read the counter back from the save when
    // TaskValueChange arrives.
    LocalSave::SetInt(TaskType::SignInDay, value);
    Send::SendMsg(SendType::TaskValueChange, {MsgArg{MakeEnumArg(TaskType::SignInDay)}});
    Send::SendMsg(SendType::SignDayChange, {MsgArg{static_cast<int32_t>(value)}});
}

std::string SignMgr::LastSignedTime() const {
    // Yesterday as the default gives an interval of 1, so a new player can sign the first day at
    // once.
    return LocalSave::GetString(kLastSignedKey, SignDate::Now().DayBefore().ToIso());
}

void SignMgr::SetLastSignedTime(const std::string& text) { LocalSave::SetString(kLastSignedKey, text); }

void SignMgr::ComputeInterval() {
    const SignDate today = SignDate::Now();
    const std::string stored = LastSignedTime();
    std::optional<SignDate> last = SignDate::Parse(stored);
    if (!last) {
        ink::Log::Warning("LastSignedTime \"" + tabletext::Clip(stored) +
                          "\" is not a date; reading it as yesterday at 00:00");
        last = today.DayBefore();
    }
    // Negative when the stored date lies after today; SignInfo then offers no day, as it needs at
    // least 1.
    dayInterval = SignDate::DaysBetween(*last, today);
}
