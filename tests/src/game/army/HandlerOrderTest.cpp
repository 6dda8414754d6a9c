// Who hears ToNextPhase, in which order: the next wave must exist before the
// soldiers look for it, and the first level's king registers before the
// managers that start after the first load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/drawing/DrawRangeContrl.h"
#include "src/game/level/CameraCtrl.h"
#include "src/game/opposition/EnemyMgr.h"
#include "tests/src/game/army/ArmyTestUtil.h"

namespace {

using inktest::GameHarness;

// The ToNextPhase receivers by role; "other" for any not named here (the
// battle screen).
std::vector<std::string> Receivers() {
    std::vector<std::string> out;
    const SoldierMgr& army = SoldierMgr::Instance();
    for (const BroadcastCallBack& cb : *Send::Instance().HandlersOf(SendType::ToNextPhase)) {
        const void* r = cb.receiver();
        std::string role = "other";
        if (r == army.KingItem()) role = "king";
        else if (r == &DrawRangeContrl::Instance()) role = "drawing";
        else if (r == &CameraCtrl::Instance()) role = "camera";
        else if (r == &EnemyMgr::Instance()) role = "enemies";
        for (size_t i = 0; i < army.ItemList().size(); ++i)
            if (r == army.ItemList()[i].get()) role = "soldier" + std::to_string(i);
        out.push_back(role);
    }
    return out;
}

TEST(HandlerOrder, ToNextPhaseReachesTheNextWaveBeforeTheSoldiers) {
    GameHarness game;
    game.Step();
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    game.Step(2);
    armytest::Spawn(game, 2);
    EXPECT_EQ(Receivers(), (std::vector<std::string>{"king", "drawing", "camera", "enemies", "other", "soldier0",
                                                     "soldier1"}));

    Send::SendMsg(SendType::LevelUp);
    game.Step(3);
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    game.Step(2);
    armytest::Spawn(game, 1);
    EXPECT_EQ(Receivers(),
              (std::vector<std::string>{"drawing", "camera", "enemies", "king", "other", "soldier0"}));
    GameStateMgr::Instance().SwitchState(GameState::Main);
}

}  // namespace
