#pragma once
// The level manager: which of the three layouts is played ("LEVEL", cycling
// 1, 2, 3, 1, ...), the running level counter ("LogLevel", never wraps), loading
// a level and reacting to its end.
//
// Init (start-up) registers LevelUp, Replay and LevelOver, creates the
// environment once, loads the three layout templates, reads both numbers
// (writing them back) and loads the first level at once. LoadLevel clears the
// previous level by messages, copies the current layout under the environment,
// builds the navigation mesh, refreshes the per-level managers and reports the
// level's start to analytics. LevelOver reports the outcome and switches to
// GameOver synchronously, inside the post.
#include <map>
#include <memory>

#include "engine/resources/Resource.h"
#include "engine/scene/GameObject.h"
#include "src/framework/Singleton.h"
#include "src/game/level/LevelInfo.h"

class LevelMgr : public Singleton<LevelMgr> {
public:
    static constexpr const char* kClassName = "LevelMgr";
    static constexpr const char* LEVEL = "LEVEL";
    static constexpr const char* LOG_LEVEL = "LogLevel";
    static constexpr int MAX_LEVEL = 3;
    static constexpr const char* ENV_PATH = "Prefab/Env";
    static constexpr const char* LEVEL_PATH = "Prefab/Level";  // + layout number

    void Init();
    // (Re)loads the layout of the current layout number.
    void LoadLevel();

    void OnLevelOver();
    void OnLevelUp();

    // The level being played; nullptr before the first load (or when its layout
    // template is missing). During a load it already names the new level while
    // the old layout lives on until the end of the frame.
    LevelInfo* CurLevelInfo() const { return curLevelInfo.get(); }
    int Level() const { return m_level; }
    int LogLevel() const { return m_log_level; }

    // The environment's transform, parent of every layout; null until Init.
    ink::Transform* EnvTF = nullptr;

private:
    void InitMsg();
    void OnReplay();
    // Stores the layout number; above MAX_LEVEL (and below 1, which the game
    // never writes) it becomes 1.
    void SetLevel(int v);
    void SetLogLevel(int v);
    void BuildNavMesh(ink::GameObject* oldLayout);

    std::unique_ptr<LevelInfo> curLevelInfo;
    std::map<int, std::shared_ptr<ink::Prefab>> levelTemplateDic;
    int m_level = 0;
    int m_log_level = 0;
};
