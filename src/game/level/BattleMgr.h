#pragma once
// Starts a battle: entering the Battle state calls StartBattle, which lays out
// the start points, coins and gates (CreatePoint) and then spawns the first
// wave (CreateEnemy), in that order.
#include "src/framework/Singleton.h"
#include "src/game/level/BattleState.h"

class BattleMgr : public Singleton<BattleMgr> {
public:
    static constexpr const char* kClassName = "BattleMgr";

    BattleState state = BattleState::Wait;

    void Init() {}
    void InitMsg() {}
    void Clear() {}
    void ClearMsg() {}
    void StartBattle();
};
