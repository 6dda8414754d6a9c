/*
 * Defines the state enums of the meta records and a name table for each, which lets EnumText turn
 * a value into readable text. The names are written by hand next to the values, so a new enum
 * member needs a row in its table too.
 */
#pragma once
// States of the shop, sign-in and task records (the unlock, reward and task
// types come with the tables, in src/data/RefEnums.h).
#include <cstdint>
#include <string>

#include "src/data/RefEnums.h"
#include "src/framework/EnumInfo.h"

// ShopItemInfo derives this from the saved unlock flag and the item in use; InUse wins over the
// other two.
enum class ShopItemState : int32_t { InUse = 0, CanUse = 1, Lock = 2 };
// Outcome of TryUnLockItem: Unlocked means the item was not locked to begin with, Fail that its
// condition is unmet, Success that the unlock request was posted.
enum class UnLockItemResult : int32_t { Unlocked = 0, Fail = 1, Success = 2 };
enum class SignState : int32_t { CanSign = 0, Signed = 1, SignLock = 2 };
enum class TaskState : int32_t { Doing = 0, Complete = 1 };

template <>
struct EnumInfo<ShopItemState> {
    static constexpr const char* kTypeName = "ShopItemState";
    static constexpr EnumMember<ShopItemState> kMembers[] = {
        {ShopItemState::InUse, "InUse"}, {ShopItemState::CanUse, "CanUse"}, {ShopItemState::Lock, "Lock"}};
};

template <>
struct EnumInfo<UnLockItemResult> {
    static constexpr const char* kTypeName = "UnLockItemResult";
    static constexpr EnumMember<UnLockItemResult> kMembers[] = {{UnLockItemResult::Unlocked, "Unlocked"},
                                                                {UnLockItemResult::Fail, "Fail"},
                                                                {UnLockItemResult::Success, "Success"}};
};

template <>
struct EnumInfo<SignState> {
    static constexpr const char* kTypeName = "SignState";
    static constexpr EnumMember<SignState> kMembers[] = {
        {SignState::CanSign, "CanSign"}, {SignState::Signed, "Signed"}, {SignState::SignLock, "SignLock"}};
};

template <>
struct EnumInfo<TaskState> {
    static constexpr const char* kTypeName = "TaskState";
    static constexpr EnumMember<TaskState> kMembers[] = {{TaskState::Doing, "Doing"},
                                                         {TaskState::Complete, "Complete"}};
};

// The member's name, or its number when it has none ("not define type:" lines).
template <NamedEnum E>
inline std::string EnumText(E value) {
    // A value of 7 outside the table has no name and comes out as "7".
    const char* name = EnumName(value);
    return name ? std::string(name) : std::to_string(static_cast<long long>(value));
}
