/*
 * Wraps a scene load in two state switches, either within the call or as a routine on the shared
 * runner.
 */
#include "src/framework/LoadSceneMgr.h"

#include "engine/runtime/SceneManager.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"

void LoadSceneMgr::LoadScene(const std::string& sceneName, GameState nextState, bool syn) {
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    if (syn) {
        LoadSceneSyn(sceneName, nextState);
    } else {
        CoDelegator::StartRoutine(LoadSceneAsyn(sceneName, nextState), "LoadSceneAsyn");
    }
}

void LoadSceneMgr::LoadSceneSyn(const std::string& sceneName, GameState nextState) {
    ink::SceneManager::LoadScene(sceneName);
    GameStateMgr::Instance().SwitchState(nextState);
}

// The name is taken by value because the routine outlives the call that started it.
ink::Routine LoadSceneMgr::LoadSceneAsyn(std::string sceneName, GameState nextState) {
    std::shared_ptr<ink::AsyncOperation> op = ink::SceneManager::LoadSceneAsync(sceneName);
    // A null operation skips the loop. Progress read as 0.4, 0.9, 1.0 posts only the first two, so
    // listeners get no final 1.
    while (op && op->progress() < 1.0f) {
        Send::SendMsg(SendType::LoadingProgress, {MsgArg{op->progress()}});
        co_await ink::NextFrame{};
    }
    GameStateMgr::Instance().SwitchState(nextState);
}
