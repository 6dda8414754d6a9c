#include "src/game/level/LevelMgr.h"

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Layers.h"
#include "engine/services/Analytics.h"
#include "engine/time/Time.h"
#include "src/data/LocalSave.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/drawing/DrawRangeContrl.h"
#include "src/game/economy/CurrencyMgr.h"
#include "src/game/gates/PointMgr.h"
#include "src/game/level/CameraCtrl.h"
#include "src/game/opposition/EnemyMgr.h"
#include "src/support/SceneObjectPool.h"

void LevelMgr::InitMsg() {
    Send::RegisterMsg(SendType::LevelUp, BroadcastCallBack::Of<&LevelMgr::OnLevelUp>(this));
    Send::RegisterMsg(SendType::Replay, BroadcastCallBack::Of<&LevelMgr::OnReplay>(this));
    Send::RegisterMsg(SendType::LevelOver, BroadcastCallBack::Of<&LevelMgr::OnLevelOver>(this));
}

void LevelMgr::Init() {
    InitMsg();

    if (auto env = ink::Resources::Load<ink::Prefab>(ENV_PATH)) {
        ink::GameObject* go = SceneObjectPool::Instance()->CreateObject("Env", env, ink::Vec3{0, 0, 0}, ink::Quat{1, 0, 0, 0});
        if (go) EnvTF = &go->transform();
    } else {
        ink::Log::Error(std::string("LevelMgr: the environment template \"") + ENV_PATH + "\" is missing");
    }

    for (int k = 1; k <= MAX_LEVEL; ++k) {
        std::string path = LEVEL_PATH + std::to_string(k);
        if (auto layout = ink::Resources::Load<ink::Prefab>(path))
            levelTemplateDic[k] = std::move(layout);
        else
            ink::Log::Error("LevelMgr: the level layout \"" + path + "\" is missing");
    }

    // Stored values are outside input: the layout is one of MAX_LEVEL, the counter 1 or more.
    SetLevel(LocalSave::GetInt(LEVEL, 1, 1, MAX_LEVEL));
    SetLogLevel(LocalSave::GetInt(LOG_LEVEL, 1, 1, std::numeric_limits<int>::max()));
    LoadLevel();
}

void LevelMgr::SetLevel(int v) {
    if (v > MAX_LEVEL || v < 1) v = 1;
    m_level = v;
    LocalSave::SetInt(LEVEL, v);
}

void LevelMgr::SetLogLevel(int v) {
    m_log_level = v;
    LocalSave::SetInt(LOG_LEVEL, v);
}

void LevelMgr::LoadLevel() {
    ink::Time::SetTimeScale(1);

    // The old layout is destroyed at the end of the frame; until then it still
    // exists, but every lookup goes through curLevelInfo, which names the new one.
    ink::GameObject* oldLayout = curLevelInfo ? curLevelInfo->ItemGO() : nullptr;
    if (oldLayout) SceneObjectPool::NormalDestroy(oldLayout);

    Send::SendMsg(SendType::ClearSoldier);
    Send::SendMsg(SendType::ClearEnemy);
    Send::SendMsg(SendType::ClearPoint);
    Send::SendMsg(SendType::ClearCreatePos);

    curLevelInfo.reset();
    auto it = levelTemplateDic.find(m_level);
    if (it != levelTemplateDic.end()) {
        ink::GameObject* copy = ink::Instantiate(*it->second);
        curLevelInfo = std::make_unique<LevelInfo>(copy, EnvTF);
    } else {
        ink::Log::Error("LevelMgr: no layout template for level " + std::to_string(m_level) + " (\"" + LEVEL_PATH +
                        std::to_string(m_level) + "\")");
    }

    Send::SendMsg(SendType::DestroyPlayer);
    Send::SendMsg(SendType::CreatePlayer);

    BuildNavMesh(oldLayout);

    // The per-level managers reset here, in this order (the first time before
    // their own Init):
    //   EnemyMgr.Refresh, SoldierMgr.Refresh, DrawRangeContrl.Refresh,
    //   CameraCtrl.Refresh, PointMgr.Refresh, CurrencyMgr.Refresh.
    EnemyMgr::Instance().Refresh();
    SoldierMgr::Instance().Refresh();
    DrawRangeContrl::Instance().Refresh();
    CameraCtrl::Instance().Refresh();
    PointMgr::Instance().Refresh();
    CurrencyMgr::Instance().Refresh();

    ink::Analytics::ProgressionEvent(ink::ProgressionStatus::Start, std::to_string(m_log_level));
    // The last level's army has gone with its layout.
    if (ink::Engine* engine = ink::Engine::CurrentOrNull()) engine->ReleaseIdleMemory();
}

// The walkable surface is the environment's ground and the layout's course
// pieces. The old layout is still in the scene until the end of the frame, so
// the mesh is built from the environment's other children only.
void LevelMgr::BuildNavMesh(ink::GameObject* oldLayout) {
    if (!EnvTF) return;
    std::vector<ink::GameObject*> roots;
    for (int i = 0; i < EnvTF->childCount(); ++i) {
        ink::GameObject* child = &EnvTF->GetChild(i)->gameObject();
        if (child != oldLayout) roots.push_back(child);
    }
    ink::NavMeshBuildSettings settings;
    settings.layerMask = ink::Layers::GetMask({"Ground", "Course"});
    ink::NavMesh::Build(roots, settings);
}

void LevelMgr::OnLevelOver() {
    bool succeeded = curLevelInfo && curLevelInfo->IsSucceed();
    ink::Analytics::ProgressionEvent(succeeded ? ink::ProgressionStatus::Complete : ink::ProgressionStatus::Fail,
                                     std::to_string(m_log_level));
    GameStateMgr::Instance().SwitchState(GameState::GameOver);
    // The level's army and effects are over: the pool lets go of the surplus,
    // the engine of the room the crowd needed.
    if (SceneObjectPool* pool = SceneObjectPool::InstanceIfAny()) pool->ReleaseIdle();
    Send::ReleaseIdleMemory();
    if (ink::Engine* engine = ink::Engine::CurrentOrNull()) engine->ReleaseIdleMemory();
}

void LevelMgr::OnLevelUp() {
    SetLevel(m_level + 1);
    // The level counter never wraps: at the int maximum it stays there.
    SetLogLevel(m_log_level < std::numeric_limits<int>::max() ? m_log_level + 1 : m_log_level);
    LoadLevel();
}

void LevelMgr::OnReplay() { LoadLevel(); }
