/*
 * Defines the words that table cells may use and ties each enumeration to its member names through
 * an EnumInfo specialization. RefBase::GetEnum returns the value 0 for an empty, missing or
 * unknown cell, so the zero member of each type doubles as its default.
 */
#pragma once
// Enumerations named in the reference tables and shared with the shop, sign-in
// and task layer.
#include <cstdint>

#include "src/framework/EnumInfo.h"

enum class UnLockType : int32_t { None = 0, Gold = 1, Task = 2 };
enum class RewardType : int32_t { Coin = 0, Item = 1 };
enum class TaskType : int32_t { Nothing = 0, SignInDay = 1, GradeNum = 2, BestScore = 3, GameTimes = 4, ReliveTimes = 5 };

template <>
struct EnumInfo<UnLockType> {
    static constexpr const char* kTypeName = "UnLockType";
    static constexpr EnumMember<UnLockType> kMembers[] = {
        {UnLockType::None, "None"}, {UnLockType::Gold, "Gold"}, {UnLockType::Task, "Task"}};
};

template <>
struct EnumInfo<RewardType> {
    static constexpr const char* kTypeName = "RewardType";
    static constexpr EnumMember<RewardType> kMembers[] = {{RewardType::Coin, "Coin"}, {RewardType::Item, "Item"}};
};

template <>
struct EnumInfo<TaskType> {
    static constexpr const char* kTypeName = "TaskType";
    // A member used as a LocalSave key is stored under its text, so changing a name here would
    // leave values saved earlier out of reach.
    static constexpr EnumMember<TaskType> kMembers[] = {
        {TaskType::Nothing, "Nothing"},     {TaskType::SignInDay, "SignInDay"}, {TaskType::GradeNum, "GradeNum"},
        {TaskType::BestScore, "BestScore"}, {TaskType::GameTimes, "GameTimes"}, {TaskType::ReliveTimes, "ReliveTimes"}};
};
