#pragma once
// The game-state machine. Every switch closes the window groups 0..4, then
// opens the new state's screen; entering Battle also starts the battle. No
// switch is refused: switching to the current state logs a line and runs in
// full, and a value outside GameState is kept (with an error) and opens nothing.
#include <functional>

#include "src/framework/GameState.h"
#include "src/framework/Singleton.h"

class GameStateMgr : public Singleton<GameStateMgr> {
public:
    static constexpr const char* kClassName = "GameStateMgr";

    // Read by the frame driver and the line drawing.
    GameState curState = GameState::None;

    void Init() {}
    void Clear() {}
    void SwitchState(GameState state);
    GameState PreState() const { return preState; }

    // The screens that switches close and open. Until the window manager fills
    // this in, a switch changes the state only: nothing opens and nothing is logged.
    struct StateWindows {
        std::function<void(int group)> closeGroup;        // CloseGroupWindow(group)
        std::function<void(const char* window)> open;     // OpenWindow of the named window class
    };
    static void SetStateWindows(StateWindows windows);
    // What entering Battle starts after the battle screen opens (the battle
    // manager's StartBattle). Empty until the battle manager exists.
    static void SetBattleStarter(std::function<void()> start);

    // The window class a state opens ("LoadingWindow"), nullptr for None and
    // for values outside the enumeration.
    static const char* WindowOf(GameState state);

    // Called after every switch with the previous and the new state (the trace's
    // "state" lines); nullptr removes it.
    using SwitchObserver = std::function<void(GameState from, GameState to)>;
    static void SetSwitchObserver(SwitchObserver observer);

private:
    GameState preState = GameState::None;
};
