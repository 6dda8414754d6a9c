/*
 * Holds the opposition of the current level: the enemies still standing, the door and the boss.
 * Init registers the message handlers and loads the materials; Refresh then resets the count, the
 * door and the boss for a level. CreateEnemy and ToNextPhase fill the spawn area that SetData
 * measured, and EnemyDown takes an enemy off the list and recycles it after its fall. Other
 * messages create the boss or drop the enemies, the door or the boss.
 */
#include "src/game/opposition/EnemyMgr.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "src/data/LocalAssetMgr.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/level/CameraCtrl.h"
#include "src/game/level/LevelMgr.h"
#include "src/support/DelayProxy.h"
#include "src/support/SceneObjectPool.h"
#include "src/support/TransformHelper.h"

namespace {

ink::GameObject* LevelObject() {
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    return level ? level->ItemGO() : nullptr;
}

// Gives null both when there is no level and when it has no such child, so callers need just one
// test.
ink::GameObject* FindInLevel(std::string_view name) {
    ink::GameObject* level = LevelObject();
    if (!level) return nullptr;
    ink::Transform* t = TransformHelper::FindChildByRecursion(&level->transform(), name);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

// Level 1 gives 10 and level 0 gives 5; level -2 would give -5 and is raised to 0. The 64-bit
// product keeps a huge level from overflowing before the clamp.
int EnemyMgr::EnemyCountFor(int logLevel) {
    const int64_t n = int64_t{5} * logLevel + 5;
    return static_cast<int>(std::clamp<int64_t>(n, 0, MAX_ENEMY_COUNT));
}

// Loads only what is not held yet, so another call retries a material that failed and leaves the
// other alone.
void EnemyMgr::LoadMaterials() {
    if (!m_mtrDead) {
        m_mtrDead = ink::Resources::Load<ink::Material>(DEAD_MATERIAL);
        if (!m_mtrDead) ink::Log::Error(std::string("EnemyMgr: the material \"") + DEAD_MATERIAL + "\" is missing");
    }
    if (!m_mtrEnemy) {
        m_mtrEnemy = ink::Resources::Load<ink::Material>(ENEMY_MATERIAL);
        if (!m_mtrEnemy) ink::Log::Error(std::string("EnemyMgr: the material \"") + ENEMY_MATERIAL + "\" is missing");
    }
}

void EnemyMgr::Init() {
    LoadMaterials();
    InitMsg();
    // The source asks the manager each time instead of capturing a boss, because bosses are
    // replaced and dropped during play. Without one it reads 0.
    CameraCtrl::SetBossHPSource([] {
        const auto& boss = EnemyMgr::Instance().BossItem();
        return boss ? boss->HP : 0.0f;
    });
    SetData();
}

void EnemyMgr::InitMsg() {
    Send::RegisterMsg(SendType::CreateEnemy, BroadcastCallBack::Of<&EnemyMgr::OnCreateEnemy>(this));
    Send::RegisterMsg(SendType::EnemyDown, BroadcastCallBack::Of<&EnemyMgr::OnEnemyDown>(this));
    Send::RegisterMsg(SendType::EnemyBeatBack, BroadcastCallBack::Of<&EnemyMgr::OnEnemyBeatBack>(this));
    Send::RegisterMsg(SendType::DoorExplored, BroadcastCallBack::Of<&EnemyMgr::OnDoorExplored>(this));
    Send::RegisterMsg(SendType::ClearEnemy, BroadcastCallBack::Of<&EnemyMgr::OnClearEnemy>(this));
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&EnemyMgr::OnToNextPhase>(this));
    Send::RegisterMsg(SendType::CreateBoss, BroadcastCallBack::Of<&EnemyMgr::OnCreateBoss>(this));
    Send::RegisterMsg(SendType::BossDown, BroadcastCallBack::Of<&EnemyMgr::OnBossDown>(this));
}

// Mirrors InitMsg entry for entry; a message added there has to be added here too, or its handler
// stays registered.
void EnemyMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::CreateEnemy, BroadcastCallBack::Of<&EnemyMgr::OnCreateEnemy>(this));
    Send::UnregisterMsg(SendType::EnemyDown, BroadcastCallBack::Of<&EnemyMgr::OnEnemyDown>(this));
    Send::UnregisterMsg(SendType::EnemyBeatBack, BroadcastCallBack::Of<&EnemyMgr::OnEnemyBeatBack>(this));
    Send::UnregisterMsg(SendType::DoorExplored, BroadcastCallBack::Of<&EnemyMgr::OnDoorExplored>(this));
    Send::UnregisterMsg(SendType::ClearEnemy, BroadcastCallBack::Of<&EnemyMgr::OnClearEnemy>(this));
    Send::UnregisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&EnemyMgr::OnToNextPhase>(this));
    Send::UnregisterMsg(SendType::CreateBoss, BroadcastCallBack::Of<&EnemyMgr::OnCreateBoss>(this));
    Send::UnregisterMsg(SendType::BossDown, BroadcastCallBack::Of<&EnemyMgr::OnBossDown>(this));
}

void EnemyMgr::SetCurEnemyCount(int value) {
    m_curEnemyCount = value;
    Send::SendMsg(SendType::EnemyCountChange, {MsgArg{value}});
}

void EnemyMgr::Refresh() {
    enemyCount = EnemyCountFor(LevelMgr::Instance().LogLevel());
    // Announces the planned number before the enemies exist; from the first EnemyDown on, the
    // count is taken from the list.
    SetCurEnemyCount(enemyCount);

    if (doorItem) doorItem->Clear();  // a door left over from a level that was not cleared
    doorItem.reset();
    if (ink::GameObject* door = FindInLevel(DOOR))
        doorItem = DoorItemView::Create(door);
    else
        ink::Log::Error(std::string("EnemyMgr: the level has no \"") + DOOR + "\"");

    // The stored area may still be the last level's. Resetting the flag makes OnCreateEnemy
    // measure at once if it comes before the delayed SetData.
    rangeMeasured = false;
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay([] { EnemyMgr::Instance().SetData(); }, SET_DATA_DELAY));

    if (bossItem) bossItem->Clear();
    bossItem.reset();
}

// Finds the marker named BIRTH_RANGE plus the phase number and stores its extent on the ground.
// When the marker is missing, birthRangeTF becomes null and CreateOneEnemy makes nothing.
void EnemyMgr::SetData() {
    const int phase = SoldierMgr::HasInstance() ? SoldierMgr::Instance().curPhase() : 1;
    const std::string name = BIRTH_RANGE + std::to_string(phase);
    ink::GameObject* range = FindInLevel(name);
    birthRangeTF = range;
    if (!range) {
        ink::Log::Error("EnemyMgr: the level has no \"" + name + "\"");
        return;
    }
    rangeMeasured = true;
    ink::Bounds bounds;
    if (auto* renderer = range->GetComponent<ink::MeshRenderer>()) bounds = renderer->bounds();
    rangeWidth = bounds.max().x - bounds.min().x;
    rangeHight = bounds.max().z - bounds.min().z;
    const ink::Vec3 p = range->transform().position();
    // The corner with the smallest x and z. A marker at x 10, z 20 that is 4 wide and 6 deep gives
    // (8, 0, 17), so enemies appear at x 8 to 12 and z 17 to 23.
    startPos = ink::Vec3(p.x - rangeWidth * 0.5f, 0, p.z - rangeHight * 0.5f);
}

void EnemyMgr::CreateOneEnemy() {
    // The template is loaded on first use and kept; after a failed load the next call tries again.
    if (!enemyTemplate) {
        enemyTemplate = LocalAssetMgr::Instance().Load_Prefab(ENEMY_TEMPLATE);
        if (!enemyTemplate) return;
    }
    ink::GameObject* range = birthRangeTF.get();
    if (!range) return;
    const float x = ink::Random::Range(startPos.x, startPos.x + rangeWidth);
    const float z = ink::Random::Range(startPos.z, startPos.z + rangeHight);
    const float y = range->transform().position().y + SPAWN_HEIGHT;
    ink::GameObject* go = SceneObjectPool::Instance()->CreateObject(POOL_KEY, enemyTemplate, ink::Vec3(x, y, z),
                                                                     ink::math::Euler(0, 180, 0));
    if (!go) return;
    itemList.push_back(EnemyItemView::Create(go));
}

// The result owns nothing: it is good only while the list, or another shared_ptr, holds the item.
EnemyItemView* EnemyMgr::GetItem(const ink::GameObject* go) const { return GetItemPtr(go).get(); }

std::shared_ptr<EnemyItemView> EnemyMgr::GetItemPtr(const ink::GameObject* go) const {
    if (!go) return nullptr;
    for (const auto& item : itemList)
        if (item && item->ItemGO() == go) return item;
    return nullptr;
}

void EnemyMgr::OnCreateEnemy() {
    if (!rangeMeasured) SetData();
    for (int i = 0; i < enemyCount; ++i) CreateOneEnemy();
}

void EnemyMgr::OnToNextPhase() {
    // Measured again without asking rangeMeasured, because the marker depends on the phase. The
    // new enemies join those still in the list.
    SetData();
    for (int i = 0; i < enemyCount; ++i) CreateOneEnemy();
}

void EnemyMgr::OnEnemyDown(MsgArgs args) {
    ink::GameObject* enemy = ArgObject(args, 0);
    ink::GameObject* killer = args.size() > 1 ? ArgObject(args, 1) : nullptr;
    if (!enemy) return;
    // Tagged first, so that IsLiveTarget rejects the enemy from here on.
    enemy->SetTag("Dead");
    if (ink::Transform* body = enemy->transform().Find(EnemyItemView::BODY))
        if (auto* skin = body->gameObject().GetComponent<ink::SkinnedMeshRenderer>()) skin->sharedMaterial = m_mtrDead;

    // This pointer keeps the view alive after the erase below drops the list's share. A second
    // EnemyDown for the same enemy no longer finds it and ends here.
    std::shared_ptr<EnemyItemView> item = GetItemPtr(enemy);
    if (!item || item->IsDown) return;
    item->IsDown = true;
    std::erase(itemList, item);
    // Sent after the erase, so it counts only those left: with 10 in the list, the first kill
    // reports 9.
    SetCurEnemyCount(static_cast<int>(itemList.size()));
    item->SetDoll(true, killer);
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay(
        [item] {
            // The ragdoll has to be put to rest before Clear, because SetDoll does nothing on a
            // cleared view and the object would reach the pool still limp.
            item->SetDoll(false, nullptr);
            item->Clear();
        },
        FALL_TIME));
}

// Nothing posts EnemyBeatBack; the enemy named by it turns on the nearest
// soldier again (or the king), as after a new batch.
void EnemyMgr::OnEnemyBeatBack(MsgArgs args) {
    EnemyItemView* item = GetItem(ArgObject(args, 0));
    if (item) item->SetTargetGO(nullptr);
}

void EnemyMgr::OnDoorExplored() {
    // Taken out of the member before Clear, so the manager no longer offers a door that is being
    // destroyed. OnClearEnemy calls this too, when the door may be gone already.
    std::shared_ptr<DoorItemView> door = std::move(doorItem);
    doorItem.reset();
    if (door) door->Clear();
}

void EnemyMgr::OnClearEnemy() {
    // The list is emptied before the views are cleared, so the loop runs over a private copy.
    // Enemies still falling are not in it; their own delayed callback recycles them.
    EnemyList list = std::move(itemList);
    itemList.clear();
    for (const auto& item : list)
        if (item) item->Clear();
    OnDoorExplored();
}

void EnemyMgr::OnCreateBoss() {
    if (!bossTemplate) {
        bossTemplate = LocalAssetMgr::Instance().Load_Prefab(BOSS_TEMPLATE);
        if (!bossTemplate) return;
    }
    // Looked up before the old boss is cleared, so a missing marker leaves the present boss in
    // place.
    ink::GameObject* pos = FindInLevel(BOSS_POS);
    if (!pos) {
        ink::Log::Error(std::string("EnemyMgr: the level has no \"") + BOSS_POS + "\"");
        return;
    }
    if (bossItem) bossItem->Clear();  // one boss a level: a second call replaces the first
    ink::GameObject* go = ink::Instantiate(*bossTemplate, pos->transform().position(), pos->transform().rotation());
    bossItem = go ? BossItemView::Create(go) : nullptr;
}

void EnemyMgr::OnBossDown() {
    // The local pointer keeps the view alive until Clear has returned, while BossItem already
    // reads as empty.
    std::shared_ptr<BossItemView> boss = std::move(bossItem);
    bossItem.reset();
    if (boss) boss->Clear();
}
