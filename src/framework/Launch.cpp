#include "src/framework/Launch.h"

#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "src/data/RefDataMgr.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/GameStateMgr.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/drawing/DrawRangeContrl.h"
#include "src/game/drawing/MsPaint.h"
#include "src/game/economy/CurrencyMgr.h"
#include "src/game/economy/GradeMgr.h"
#include "src/game/economy/ScoreMgr.h"
#include "src/game/economy/SettingsMgr.h"
#include "src/game/gates/PointMgr.h"
#include "src/game/level/BattleMgr.h"
#include "src/game/level/CameraCtrl.h"
#include "src/game/level/HouseMgr.h"
#include "src/game/level/LevelMgr.h"
#include "src/game/level/PlayerMgr.h"
#include "src/game/meta/ShopMgr.h"
#include "src/game/meta/SignMgr.h"
#include "src/game/meta/TaskMgr.h"
#include "src/game/opposition/EnemyMgr.h"
#include "src/support/ObjectPool.h"
#include "src/support/SoundCueMgr.h"
#include "src/support/SoundMgr.h"
#include "src/support/Util.h"
#include "src/ui/GuideMgr.h"
#include "src/ui/windows/GameOverWindow.h"

namespace {
constexpr int kTargetFrameRate = 60;
}

void Launch::Awake() {
    ink::Log::Info(" Launch Awake Begin......");
    ink::Log::Info(" ZeltFrameWork Version:0.1.3");
    Util::AddMissingComponent<CoDelegator>(gameObject());
    Util::AddMissingComponent<SoundMgr>(gameObject());
    ink::Time::SetSleepTimeout(ink::Time::kNeverSleep);
    ink::Time::SetTargetFrameRate(kTargetFrameRate);
    gameObject().SetDontDestroyOnLoad(true);
}

void Launch::InitClient() {
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    RefDataMgr::Instance().InitBasic();
    InitLogic();
}

// The managers start in this fixed order; later steps rely on earlier ones (the
// first level is loaded inside the level manager's step, before the managers
// after it have registered their handlers). The whole order, of which the steps
// below are those whose managers exist so far:
//    1 PlayerMgr          2 LevelMgr         3 DrawRangeContrl   4 CameraCtrl
//    5 GuideMgr (InitMsg) 6 PointMgr         7 MsPaint           8 EnemyMgr
//    9 SoldierMgr        10 HouseMgr        11 ObjectPool       12 BattleMgr
//   13 GradeMgr          14 CurrencyMgr     15 ScoreMgr         16 ShopMgr
//   17 TaskMgr           18 SignMgr         19 SettingsMgr      20 Main state
void Launch::InitLogic() {
    PlayerMgr::Instance().Init();    // step 1
    LevelMgr::Instance().Init();     // step 2: loads the first level
    DrawRangeContrl::Instance().Init();  // step 3: before the camera, for the ToNextPhase order
    CameraCtrl::Instance().Init();   // step 4
    GuideMgr::Instance().InitMsg();  // step 5
    PointMgr::Instance().Init();     // step 6
    MsPaint::Instance().Init();      // step 7
    EnemyMgr::Instance().Init();     // step 8
    SoldierMgr::Instance().Init();   // step 9
    HouseMgr::Instance().Init();     // step 10
    ObjectPool::Instance().Init();   // step 11
    BattleMgr::Instance().Init();    // step 12
    GradeMgr::Instance().Init();     // step 13
    CurrencyMgr::Instance().Init();  // step 14
    GameOverWindow::SetGoldSource([] { return CurrencyMgr::Instance().Gold(); });
    ScoreMgr::Instance().Init();     // step 15
    ShopMgr::Instance().Init();      // step 16
    TaskMgr::Instance().Init();      // step 17
    SignMgr::Instance().Init();      // step 18
    SettingsMgr::Instance().Init();  // step 19
    SoundCueMgr::Instance().Init();  // after every manager, so its handlers run last
    GameStateMgr::SetBattleStarter([] { BattleMgr::Instance().StartBattle(); });
    GameStateMgr::Instance().SwitchState(GameState::Main);  // step 20
}

// The frame driver, in this order once the battle objects exist: the line
// drawing, the guide, the boss when there is one, then every enemy and every
// soldier by index over their managers' live lists (re-reading the length each
// step; unset entries skipped), all only while the current level is not over.
void Launch::Update() {
    if (GameStateMgr::Instance().curState != GameState::Battle) return;
    if (const LevelInfo* level = LevelMgr::Instance().CurLevelInfo(); level && level->IsOver) return;
    MsPaint::Instance().m_Update();
    GuideMgr::Instance().m_Update();
    // Each call holds its view, so a view that leaves its list meanwhile lives to the end of its update.
    if (std::shared_ptr<BossItemView> boss = EnemyMgr::Instance().BossItem()) boss->m_Update();
    const EnemyMgr::EnemyList& enemies = EnemyMgr::Instance().ItemList();
    for (size_t i = 0; i < enemies.size(); ++i)
        if (std::shared_ptr<EnemyItemView> enemy = enemies[i]) enemy->m_Update();
    const SoldierMgr::SoldierList& soldiers = SoldierMgr::Instance().ItemList();
    for (size_t i = 0; i < soldiers.size(); ++i)
        if (std::shared_ptr<SodierView> soldier = soldiers[i]) soldier->m_Update();
}

void RegisterFrameworkComponents() {
    ink::ComponentRegistry::Register<Launch>("Launch");
    ink::ComponentRegistry::Register<CoDelegator>("CoDelegator");
}
