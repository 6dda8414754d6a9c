#pragma once
// The behaviour states of one soldier (values are fixed: traces and the
// ChangeSoldierState payload carry them).
#include <cstdint>

#include "src/framework/EnumInfo.h"

enum class SoldierState : int32_t {
    None = 0,              // standing: just created, its batch not yet over
    SearchEnemy = 1,       // walking to the nearest enemy
    SearchDoor = 2,        // walking to the door
    Attack = 3,            // striking its target
    SearchBoss = 4,        // walking to the boss
    Dead = 5,              // struck down, ragdoll
    WaitToSearchDoor = 6,  // standing after the last phase was cleared
    Rob = 7,               // running into a house
    MoveToNextPhase = 8,   // the phase has just advanced; waiting for the next enemies
    BigJump = 9,           // close to the boss, rushing into it
    HitFly = 10,           // thrown back by the boss's smash
};

template <>
struct EnumInfo<SoldierState> {
    static constexpr const char* kTypeName = "SoldierState";
    static constexpr EnumMember<SoldierState> kMembers[] = {
        {SoldierState::None, "None"},
        {SoldierState::SearchEnemy, "SearchEnemy"},
        {SoldierState::SearchDoor, "SearchDoor"},
        {SoldierState::Attack, "Attack"},
        {SoldierState::SearchBoss, "SearchBoss"},
        {SoldierState::Dead, "Dead"},
        {SoldierState::WaitToSearchDoor, "WaitToSearchDoor"},
        {SoldierState::Rob, "Rob"},
        {SoldierState::MoveToNextPhase, "MoveToNextPhase"},
        {SoldierState::BigJump, "BigJump"},
        {SoldierState::HitFly, "HitFly"},
    };
};
