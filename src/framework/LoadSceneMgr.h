#pragma once
// Loads a scene between two state switches: Loading first, then `nextState`
// once the scene is in. A background load posts LoadingProgress [float] once a
// frame while its progress is below 1.
#include <string>

#include "engine/time/Routine.h"
#include "src/framework/GameState.h"
#include "src/framework/Singleton.h"

class LoadSceneMgr : public Singleton<LoadSceneMgr> {
public:
    static constexpr const char* kClassName = "LoadSceneMgr";

    void Init() {}
    void Clear() {}
    // `syn` true: the scene replaces the current one inside the call. Otherwise
    // it loads in the background on the routine runner. A scene that does not
    // exist is reported by the engine; the switch to `nextState` still happens,
    // so the game goes on in the scene it has.
    void LoadScene(const std::string& sceneName, GameState nextState, bool syn);

private:
    void LoadSceneSyn(const std::string& sceneName, GameState nextState);
    ink::Routine LoadSceneAsyn(std::string sceneName, GameState nextState);
};
