#pragma once
// The behaviour states of one enemy (values are fixed: traces carry them).
#include <cstdint>

#include "src/framework/EnumInfo.h"

enum class EnemyState : int32_t {
    None = 0,           // standing: just spawned, or nobody to walk to
    SearchSoldier = 1,  // walking to the nearest soldier
    SearchKing = 2,     // walking to the king
    Attack = 3,         // striking its target
    Dead = 4,           // killed, ragdoll
};

template <>
struct EnumInfo<EnemyState> {
    static constexpr const char* kTypeName = "EnemyState";
    static constexpr EnumMember<EnemyState> kMembers[] = {
        {EnemyState::None, "None"},
        {EnemyState::SearchSoldier, "SearchSoldier"},
        {EnemyState::SearchKing, "SearchKing"},
        {EnemyState::Attack, "Attack"},
        {EnemyState::Dead, "Dead"},
    };
};
