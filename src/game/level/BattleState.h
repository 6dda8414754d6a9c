#pragma once
#include <cstdint>

// The battle manager's state. Only Wait (before the first battle) and Game
// (from the first StartBattle on) are ever used.
enum class BattleState : int32_t {
    Wait = 0,
    Game = 1,
    Pause = 2,
    WaitRevive = 3,
    GameOver = 4,
};
