#pragma once
// The enemy side of a battle: one wave per phase spawned inside that phase's
// birth range ("EnemyBirthRange" + phase), the count shown to the player, an
// enemy's death, and the current level's door and boss.
//
// Others read the opposition through the properties below (soldiers pick
// enemies from ItemList and go for the door and the boss; the frame driver
// updates the boss and every enemy; the battle screen shows the count). Every
// assignment of the count posts EnemyCountChange.
//
// Ownership: ItemList owns the living enemies' views; an enemy leaves it the
// moment it is killed, and its view lives on only through its pending fall.
// Enemy objects belong to the object pool under "Enemy"; the door belongs to
// the level layout; the boss's object is made here and destroyed by its Clear.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Resource.h"
#include "engine/scene/GameObject.h"
#include "src/framework/MsgArg.h"
#include "src/framework/Singleton.h"
#include "src/game/opposition/BossItemView.h"
#include "src/game/opposition/DoorItemView.h"
#include "src/game/opposition/EnemyItemView.h"

class EnemyMgr : public Singleton<EnemyMgr> {
public:
    static constexpr const char* kClassName = "EnemyMgr";
    static constexpr int MAX_ENEMY_COUNT = 70;   // enemies per phase, at most
    static constexpr float SET_DATA_DELAY = 0.1f;  // after Refresh, once the phase is back to 1
    static constexpr float FALL_TIME = 1.7f;     // a killed enemy lies as a ragdoll this long
    static constexpr float SPAWN_HEIGHT = 0.2f;  // above the birth range
    static constexpr const char* POOL_KEY = "Enemy";
    static constexpr const char* ENEMY_TEMPLATE = "EnemyItem";
    static constexpr const char* BOSS_TEMPLATE = "Boss";
    static constexpr const char* DEAD_MATERIAL = "Materials/mtrDead";
    static constexpr const char* ENEMY_MATERIAL = "Materials/Enemy";
    static constexpr const char* BIRTH_RANGE = "EnemyBirthRange";  // + phase number
    static constexpr const char* DOOR = "Door";
    static constexpr const char* BOSS_POS = "BossPos";

    using EnemyList = std::vector<std::shared_ptr<EnemyItemView>>;

    // Start-up (after the first level load): loads both materials, registers
    // the eight handlers, measures the birth range.
    void Init();
    // Every level load, after the new layout exists and before the soldier
    // manager's: the count from the level counter, a new door, the birth range
    // measured 0.1 s later, the old boss dropped.
    void Refresh();
    // Measures the birth range of the soldier manager's current phase.
    void SetData();
    void CreateOneEnemy();
    // The first living enemy whose object is `go`, or null.
    EnemyItemView* GetItem(const ink::GameObject* go) const;
    std::shared_ptr<EnemyItemView> GetItemPtr(const ink::GameObject* go) const;
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }

    // Enemies per phase for level counter `logLevel`: 5 * logLevel + 5, at most
    // 70 and at least 0, for every int (no overflow).
    static int EnemyCountFor(int logLevel);

    const EnemyList& ItemList() const { return itemList; }
    const std::shared_ptr<DoorItemView>& DoorItem() const { return doorItem; }
    const std::shared_ptr<BossItemView>& BossItem() const { return bossItem; }
    int CurEnemyCount() const { return m_curEnemyCount; }
    int EnemyCount() const { return enemyCount; }
    float RangeWidth() const { return rangeWidth; }
    float RangeHight() const { return rangeHight; }
    const ink::Vec3& StartPos() const { return startPos; }
    ink::Transform* BirthRangeTF() const { return birthRangeTF.get() ? &birthRangeTF->transform() : nullptr; }
    const std::shared_ptr<ink::Material>& mtrDead() const { return m_mtrDead; }
    const std::shared_ptr<ink::Material>& mtrEnemy() const { return m_mtrEnemy; }

    // Message handlers, in registration order.
    void OnCreateEnemy();
    void OnEnemyDown(MsgArgs args);
    void OnEnemyBeatBack(MsgArgs args);
    void OnDoorExplored();
    void OnClearEnemy();
    void OnToNextPhase();
    void OnCreateBoss();
    void OnBossDown();

private:
    friend class Singleton<EnemyMgr>;
    EnemyMgr() = default;

    void SetCurEnemyCount(int value);
    void LoadMaterials();

    EnemyList itemList;
    std::shared_ptr<DoorItemView> doorItem;
    std::shared_ptr<BossItemView> bossItem;
    std::shared_ptr<ink::Material> m_mtrDead;
    std::shared_ptr<ink::Material> m_mtrEnemy;
    int m_curEnemyCount = 0;
    int enemyCount = 0;
    float rangeHight = 0;
    float rangeWidth = 0;
    std::shared_ptr<ink::Prefab> enemyTemplate;
    std::shared_ptr<ink::Prefab> bossTemplate;
    ink::Ref<ink::GameObject> birthRangeTF;  // the birth range's object
    ink::Vec3 startPos{0, 0, 0};
    // Whether the birth range has been measured since the last Refresh: a wave
    // asked for before the delayed measurement measures first.
    bool rangeMeasured = false;
};
