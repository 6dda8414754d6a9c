/*
 * Sets Game before posting, so handlers of CreatePoint and CreateEnemy already see that state.
 */
#include "src/game/level/BattleMgr.h"

#include "src/framework/Send.h"
#include "src/game/level/PlayerMgr.h"

void BattleMgr::StartBattle() {
    PlayerMgr::Instance().StartBattle();
    state = BattleState::Game;
    Send::SendMsg(SendType::CreatePoint);
    Send::SendMsg(SendType::CreateEnemy);
}
