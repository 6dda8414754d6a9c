/*
 * Moves the game between its top-level states and drives the screens through hooks that other code
 * installs. The hooks sit in one process-wide static, apart from the manager instance, so they can
 * be set before the manager exists and they outlast it. A switch records both states, tells the
 * observer, closes the window groups and then opens the new screen.
 */
#include "src/framework/GameStateMgr.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace {
struct Hooks {
    GameStateMgr::StateWindows windows;
    std::function<void()> startBattle;
    GameStateMgr::SwitchObserver observer;
};
Hooks& H() {
    static Hooks hooks;
    return hooks;
}
}  // namespace

void GameStateMgr::SetStateWindows(StateWindows windows) { H().windows = std::move(windows); }
void GameStateMgr::SetBattleStarter(std::function<void()> start) { H().startBattle = std::move(start); }
void GameStateMgr::SetSwitchObserver(SwitchObserver observer) { H().observer = std::move(observer); }

const char* GameStateMgr::WindowOf(GameState state) {
    switch (state) {
        case GameState::Loading: return "LoadingWindow";
        case GameState::Main: return "MainWindow";
        case GameState::Battle: return "BattleWindow";
        case GameState::GameOver: return "GameOverWindow";
        case GameState::None: break;
    }
    return nullptr;
}

void GameStateMgr::SwitchState(GameState state) {
    if (curState == state) ink::Log::Info("The Same State, Please Check Code");
    // On a repeated switch this overwrites the older state: going from Loading to Main and then to
    // Main again leaves preState as Main, not Loading.
    preState = curState;
    curState = state;
    if (const auto& observer = H().observer) observer(preState, curState);

    const Hooks& hooks = H();
    if (hooks.windows.closeGroup)
        for (int group = 0; group < kGameStateCount; ++group) hooks.windows.closeGroup(group);

    switch (curState) {
        case GameState::None:
            return;
        case GameState::Loading:
        case GameState::Main:
        case GameState::GameOver:
            if (hooks.windows.open) hooks.windows.open(WindowOf(curState));
            return;
        case GameState::Battle:
            if (hooks.windows.open) hooks.windows.open(WindowOf(curState));
            // Runs after the open hook has returned, and curState is already Battle by then.
            if (hooks.startBattle) hooks.startBattle();
            return;
    }
    // Only a value outside the enumeration gets here, so it has no name: its number.
    ink::Log::Error("Undefined:" + std::to_string(static_cast<int32_t>(curState)));
}
