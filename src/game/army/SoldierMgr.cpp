/*
 * Turns messages into changes of the army: spawn positions gathered along a line become a batch of
 * soldiers, gates add or take soldiers, and blows or clean-ups send them away. The list of views
 * is the shared state, and the count shown to the player is set again from its size after it
 * changes. Work spread over several frames runs as routines or delayed actions; several of these
 * remember the level generation they started in and drop out once a level load has raised it. The
 * level can end here in two ways: after the last robber's clean-up, or as a loss when the army is
 * empty after the final batch.
 */
#include "src/game/army/SoldierMgr.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "src/data/LocalAssetMgr.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/Send.h"
#include "src/game/drawing/DrawRangeContrl.h"
#include "src/game/level/CameraCtrl.h"
#include "src/game/level/LevelMgr.h"
#include "src/game/opposition/EnemyMgr.h"
#include "src/support/DelayProxy.h"
#include "src/support/PlayFxProxy.h"
#include "src/support/SceneObjectPool.h"

namespace {
// Keeps `p` alive until the next frame: a view may be dropped from inside one
// of its own handlers (a soldier whose gate halves the army, the king whose
// burst drops it), whose call is still on the stack.
template <class T>
void ReleaseNextFrame(std::shared_ptr<T> p) {
    if (!p) return;
    // The lambda does nothing when it runs; its capture is what holds the view until then.
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay([p = std::move(p)] {}, 0.0f));
}

constexpr float kSmokeTime = 0.3f;         // the puff of a soldier removed by a gate or a clean-up
constexpr float kArmyCheckTime = 1.0f;     // an army gone after the final batch loses this much later
const char* const kBody = "body03";

// Reads the position from the scene object, so callers puff before they call Clear, which hands
// that object back to the pool.
void Smoke(const SodierView& view) {
    if (ink::GameObject* go = view.ItemGO())
        PlayFxProxy::Instance().PlayFx("SmokeClouds", go->transform().position(), kSmokeTime);
}
}  // namespace

void SoldierMgr::Init() {
    m_mtrArmy = ink::Resources::Load<ink::Material>(ARMY_MATERIAL);
    if (!m_mtrArmy) ink::Log::Error(std::string("SoldierMgr: the material \"") + ARMY_MATERIAL + "\" is missing");
    // The lambda asks for the phase each time it is called, so the camera follows later changes
    // without being told.
    CameraCtrl::SetPhaseSource([] { return SoldierMgr::Instance().curPhase(); });
    InitMsg();
}

void SoldierMgr::InitMsg() {
    Send::RegisterMsg(SendType::AddSoldierCreatePos, BroadcastCallBack::Of<&SoldierMgr::OnAddSoldierCreatePos>(this));
    Send::RegisterMsg(SendType::CreateSoldier, BroadcastCallBack::Of<&SoldierMgr::OnCreateSoldier>(this));
    Send::RegisterMsg(SendType::ClearCreatePos, BroadcastCallBack::Of<&SoldierMgr::OnClearCreatePos>(this));
    Send::RegisterMsg(SendType::SoldierDown, BroadcastCallBack::Of<&SoldierMgr::OnSoldierDown>(this));
    Send::RegisterMsg(SendType::CreateTruncation, BroadcastCallBack::Of<&SoldierMgr::OnCreateTruncation>(this));
    Send::RegisterMsg(SendType::ClearSoldier, BroadcastCallBack::Of<&SoldierMgr::OnClearSoldier>(this));
    Send::RegisterMsg(SendType::KingExplored, BroadcastCallBack::Of<&SoldierMgr::OnKingExplored>(this));
    Send::RegisterMsg(SendType::ToDouble, BroadcastCallBack::Of<&SoldierMgr::OnToDouble>(this));
    Send::RegisterMsg(SendType::ToHalve, BroadcastCallBack::Of<&SoldierMgr::OnToHalve>(this));
    Send::RegisterMsg(SendType::Plus, BroadcastCallBack::Of<&SoldierMgr::OnPlus>(this));
    Send::RegisterMsg(SendType::NextPhase, BroadcastCallBack::Of<&SoldierMgr::OnNextPhase>(this));
    Send::RegisterMsg(SendType::Subtract, BroadcastCallBack::Of<&SoldierMgr::OnSubtract>(this));
    Send::RegisterMsg(SendType::ClearOneSoldier, BroadcastCallBack::Of<&SoldierMgr::OnClearOneSoldier>(this));
}

// Mirrors InitMsg entry by entry; a handler added there needs its counterpart here, or it stays
// registered after this call.
void SoldierMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::AddSoldierCreatePos, BroadcastCallBack::Of<&SoldierMgr::OnAddSoldierCreatePos>(this));
    Send::UnregisterMsg(SendType::CreateSoldier, BroadcastCallBack::Of<&SoldierMgr::OnCreateSoldier>(this));
    Send::UnregisterMsg(SendType::ClearCreatePos, BroadcastCallBack::Of<&SoldierMgr::OnClearCreatePos>(this));
    Send::UnregisterMsg(SendType::SoldierDown, BroadcastCallBack::Of<&SoldierMgr::OnSoldierDown>(this));
    Send::UnregisterMsg(SendType::CreateTruncation, BroadcastCallBack::Of<&SoldierMgr::OnCreateTruncation>(this));
    Send::UnregisterMsg(SendType::ClearSoldier, BroadcastCallBack::Of<&SoldierMgr::OnClearSoldier>(this));
    Send::UnregisterMsg(SendType::KingExplored, BroadcastCallBack::Of<&SoldierMgr::OnKingExplored>(this));
    Send::UnregisterMsg(SendType::ToDouble, BroadcastCallBack::Of<&SoldierMgr::OnToDouble>(this));
    Send::UnregisterMsg(SendType::ToHalve, BroadcastCallBack::Of<&SoldierMgr::OnToHalve>(this));
    Send::UnregisterMsg(SendType::Plus, BroadcastCallBack::Of<&SoldierMgr::OnPlus>(this));
    Send::UnregisterMsg(SendType::NextPhase, BroadcastCallBack::Of<&SoldierMgr::OnNextPhase>(this));
    Send::UnregisterMsg(SendType::Subtract, BroadcastCallBack::Of<&SoldierMgr::OnSubtract>(this));
    Send::UnregisterMsg(SendType::ClearOneSoldier, BroadcastCallBack::Of<&SoldierMgr::OnClearOneSoldier>(this));
}

void SoldierMgr::Refresh() {
    // Raised before anything else, so routines and delayed actions left from the previous level
    // see a different number and stop.
    ++levelGeneration;
    finalBatchDone = false;
    // Levels up to 2 have two phases, level 3 and later have three.
    m_phase = LevelMgr::Instance().Level() > 2 ? 3 : 2;
    m_curPhase = 1;

    DropKing();
    LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
    ink::GameObject* layout = info ? info->ItemGO() : nullptr;
    ink::Transform* kingTF = layout ? layout->transform().Find(KING_PATH) : nullptr;
    if (kingTF)
        kingItem = KingItemView::Create(&kingTF->gameObject());
    else if (layout)
        ink::Log::Error("SoldierMgr: the level layout \"" + layout->name() + "\" has no \"" + KING_PATH + "\"");

    SetCurSoldierCount(0);
    soldierCreatePosList.clear();
}

// Announces the value even when it is unchanged, so listeners may get the same count several times
// in a row.
void SoldierMgr::SetCurSoldierCount(int value) {
    m_curSoldierCount = value;
    Send::SendMsg(SendType::SoldierCountChange, {MsgArg{value}});
}

SodierView* SoldierMgr::GetItem(const ink::GameObject* go) const { return GetItemPtr(go).get(); }

std::shared_ptr<SodierView> SoldierMgr::GetItemPtr(const ink::GameObject* go) const {
    if (!go) return nullptr;
    for (const auto& item : itemList)
        if (item && item->ItemGO() == go) return item;
    return nullptr;
}

int SoldierMgr::GetLineIndex(int n) const {
    auto it = m_posDic.find(n);
    return it == m_posDic.end() ? 0 : it->second;
}

bool SoldierMgr::LevelIsOver() const {
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    return level && level->IsOver;
}

// Drops a position closer than MIN_SPAWN_GAP to any accepted one, not just to the last. With
// points at 0, 0.5 and 0.8 along a straight line, 0.5 is refused and 0.8 becomes position 2.
void SoldierMgr::OnAddSoldierCreatePos(MsgArgs args) {
    const ink::Vec3 p = ArgVec3(args, 0);
    const int pointCount = ArgInt(args, 1);
    for (const ink::Vec3& q : soldierCreatePosList)
        if (ink::math::Distance(q, p) < MIN_SPAWN_GAP) return;
    soldierCreatePosList.push_back(p);
    const int n = static_cast<int>(soldierCreatePosList.size());
    // try_emplace keeps the count first recorded for n; a later position with the same number does
    // not replace it until OnClearCreatePos empties the map.
    m_posDic.try_emplace(n, pointCount);
    Send::SendMsg(SendType::AddLinePoint, {MsgArg{p}, MsgArg{n}});
}

void SoldierMgr::OnClearCreatePos() {
    soldierCreatePosList.clear();
    m_posDic.clear();
}

// The argument is how many positions to keep: of five, 3 keeps the first three. A value outside 0
// to size - 1 empties the list.
void SoldierMgr::OnCreateTruncation(MsgArgs args) {
    const int k = ArgInt(args, 0);
    if (k >= 0 && k < static_cast<int>(soldierCreatePosList.size()))
        soldierCreatePosList.resize(static_cast<size_t>(k));
    else
        soldierCreatePosList.clear();
}

// The argument only filters out a request equal to the current phase; the phase itself moves by
// one. From phase 1, both 2 and 3 lead to phase 2.
void SoldierMgr::OnNextPhase(MsgArgs args) {
    const int p = ArgInt(args, 0);
    if (p == m_curPhase || LevelIsOver()) return;
    ++m_curPhase;
    Send::SendMsg(SendType::ToNextPhase);
}

// After this KingItem() is null, so a second call does nothing and the level load, the clean-up
// and the king's own message can each call it.
void SoldierMgr::DropKing() {
    if (!kingItem) return;
    kingItem->Clear();
    ReleaseNextFrame(std::move(kingItem));
    kingItem.reset();
}

void SoldierMgr::OnKingExplored() { DropKing(); }

// ---- creating soldiers ------------------------------------------------------

SodierView* SoldierMgr::AddSoldier(const ink::Vec3& pos, bool isCopy) {
    if (!soldierTemplate) soldierTemplate = LocalAssetMgr::Instance().Load_Prefab(TEMPLATE_NAME);
    ink::GameObject* go =
        SceneObjectPool::Instance()->CreateObject(POOL_KEY, soldierTemplate, pos, ink::Quat{1, 0, 0, 0});
    if (!go) return nullptr;
    // The append may move the list's storage, so a caller looping over the list must use indices,
    // not iterators or references to its elements.
    itemList.push_back(SodierView::Create(go, isCopy));
    return itemList.back().get();
}

void SoldierMgr::OnCreateSoldier() { CoDelegator::StartRoutine(CreateBatch()); }

// Creates one soldier per position with a pause after each, the last included, then clears the
// positions and announces the end of the batch. The final-stretch flag is read at the start and
// again at the end, because the stretch can begin while the batch is running.
ink::Routine SoldierMgr::CreateBatch() {
    const int generation = levelGeneration;
    const bool isFinal = DrawRangeContrl::Instance().IsFinal;
    if (!soldierTemplate) soldierTemplate = LocalAssetMgr::Instance().Load_Prefab(TEMPLATE_NAME);
    // The batch counter, shared with the delayed line consumption, which reads
    // it when it runs (so the line is eaten up to the newest soldier).
    auto c = std::make_shared<int>(0);
    // The size is read again on each pass, so positions added during the batch also get a soldier
    // and a truncation ends it early.
    while (*c < static_cast<int>(soldierCreatePosList.size())) {
        AddSoldier(soldierCreatePosList[static_cast<size_t>(*c)], false);
        // The line it eats is gone with its level.
        CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay(
            [c, generation] {
                SoldierMgr& army = SoldierMgr::Instance();
                if (generation != army.levelGeneration) return;
                // Spawn numbers are 1-based while the counter is 0-based. With exact timing, the
                // action started by the first soldier runs at 0.4 s, after six steps of 0.06 s, so
                // it reads counter 6 and asks for position 7.
                Send::SendMsg(SendType::ClearLittleLine, {MsgArg{army.GetLineIndex(*c + 1)}});
            },
            LINE_CONSUME_DELAY));
        SyncCount();
        co_await ink::WaitSeconds{CREATE_TIME};
        // A level load meanwhile ends the batch: it belongs to the old level.
        if (generation != levelGeneration) co_return;
        ++*c;
    }
    soldierCreatePosList.clear();
    // A batch drawn before the final stretch that ends inside it leaves the line
    // alone: the stretch has erased it already, and the erase's ClearPoint would
    // take away the final start points, leaving nothing to draw the last army from.
    const bool stretchedMeanwhile = !isFinal && DrawRangeContrl::Instance().IsFinal;
    if (!stretchedMeanwhile) Send::SendMsg(SendType::ClearLine);
    if (isFinal) {
        // Must be set before the check below, which otherwise returns at once; that check catches
        // an army that already fell while the batch was being created.
        finalBatchDone = true;
        Send::SendMsg(SendType::CreateFinalSoldierOver);
        CheckFinalArmyGone();
    } else {
        Send::SendMsg(SendType::CreateOver);
        // The final stretch began during this batch, so these soldiers belong to the part before
        // it and are cleared from the field.
        if (DrawRangeContrl::Instance().IsFinal) OnClearSoldier();
    }
}

void SoldierMgr::OnToDouble() {
    // The size is taken before copying, so copies appended at the end are not copied again: 3
    // soldiers become 6. The second bound in the loop keeps the index valid should the list shrink
    // meanwhile.
    const size_t n = itemList.size();
    for (size_t i = 0; i < n && i < itemList.size(); ++i) {
        ink::GameObject* go = itemList[i]->ItemGO();
        AddSoldier(go ? go->transform().position() : ink::Vec3{0, 0, 0}, true);
    }
    SyncCount();
}

void SoldierMgr::OnPlus(MsgArgs args) {
    const int n = ArgInt(args, 0);
    const ink::Vec3 p = ArgVec3(args, 1);
    if (n < 1) return;
    for (int i = 0; i < n; ++i) AddSoldier(p, true);
    SyncCount();
}

// ---- removing soldiers ------------------------------------------------------

void SoldierMgr::Remove(const SodierView* view) {
    // Matches by address and ignores a view that has already left. The erase can release the
    // list's hold on the view, so callers keep their own shared_ptr.
    auto it = std::find_if(itemList.begin(), itemList.end(), [view](const auto& p) { return p.get() == view; });
    if (it != itemList.end()) itemList.erase(it);
}

// Half is fixed when the message arrives and rounds down: of 7 soldiers, 3 go and 4 stay.
void SoldierMgr::OnToHalve() { CoDelegator::StartRoutine(CountedRemoval(static_cast<int>(itemList.size()) / 2)); }

void SoldierMgr::OnSubtract(MsgArgs args) { CoDelegator::StartRoutine(CountedRemoval(ArgInt(args, 0))); }

// Takes one step per frame. After a removal the index stays, because the next soldier slides into
// the freed slot; a soldier already down is passed over, and that step still counts. With 2
// standing soldiers and a count of 5, two are removed and the remaining steps find nobody.
ink::Routine SoldierMgr::CountedRemoval(int count) {
    const int generation = levelGeneration;
    int index = 0;
    for (int step = 0; step < count; ++step) {
        if (generation != levelGeneration) co_return;
        if (index < static_cast<int>(itemList.size())) {
            std::shared_ptr<SodierView> s = itemList[static_cast<size_t>(index)];
            if (s->IsDown) {
                ++index;
            } else {
                Smoke(*s);
                // Marked down before Clear and Remove, so a down or clear message for the same
                // soldier arriving meanwhile returns early.
                s->IsDown = true;
                s->Clear();
                Remove(s.get());
                SyncCount();
                ReleaseNextFrame(std::move(s));
                CheckFinalArmyGone();
            }
        } else {
            ++index;
        }
        co_await ink::NextFrame{};
    }
}

void SoldierMgr::OnClearSoldier() { CoDelegator::StartRoutine(ClearAll()); }

ink::Routine SoldierMgr::ClearAll() {
    DropKing();
    // Only the soldiers on the field now: a quick final stroke's soldiers,
    // created while this runs, stay.
    SoldierList removed = itemList;
    // Walks the copy because the list can change between frames; the copy also keeps these views
    // alive until the routine ends.
    for (const auto& s : removed) {
        Smoke(*s);
        s->Clear();
        SyncCount();
        co_await ink::NextFrame{};
    }
    // Erases by membership in the copy, since positions may have shifted: if 3 were cleared and 2
    // created meanwhile, those 2 remain.
    std::erase_if(itemList, [&removed](const auto& p) {
        return std::find(removed.begin(), removed.end(), p) != removed.end();
    });
    SyncCount();
    DrawRangeContrl& range = DrawRangeContrl::Instance();
    if (range.IsFinal && range.IsBoss) {
        Send::SendMsg(SendType::CreateBoss);
        // Lowered so that a later clean-up in the final stretch does not ask for a second boss.
        range.IsBoss = false;
        // The final start points come only now, so the final batch cannot end
        // before the boss exists.
        Send::SendMsg(SendType::CreatePoint);
    }
}

void SoldierMgr::OnClearOneSoldier(MsgArgs args) {
    std::shared_ptr<SodierView> item = GetItemPtr(ArgObject(args, 0));
    if (!item || item->IsDown) return;
    item->IsDown = true;
    Smoke(*item);
    Remove(item.get());
    SyncCount();
    item->Clear();
    ReleaseNextFrame(std::move(item));
    CheckFinalArmyGone();
}

// A soldier struck by a killer lies as a ragdoll for FALL_TIME before its object returns to the
// pool; a robber, or a soldier without a killer, is cleaned up with no added delay. Either way it
// leaves the list and the count now, and the delayed action holds the view until its clean-up.
void SoldierMgr::OnSoldierDown(MsgArgs args) {
    ink::GameObject* go = ArgObject(args, 0);
    ink::GameObject* killer = ArgObject(args, 1);
    if (go) go->SetTag("Dead");
    std::shared_ptr<SodierView> item = GetItemPtr(go);
    if (!item || item->IsDown) return;
    item->IsDown = true;
    float delay = 0;
    if (item->State() != SoldierState::Rob && killer) {
        if (ink::Transform* body = go->transform().Find(kBody))
            if (auto* renderer = body->gameObject().GetComponent<ink::SkinnedMeshRenderer>())
                renderer->sharedMaterial = EnemyMgr::Instance().mtrDead();
        item->SetDoll(true, killer);
        delay = FALL_TIME;
    }
    Remove(item.get());
    SyncCount();
    const SoldierState leftAs = item->State();
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay(
        [item, generation = levelGeneration] {
            SoldierMgr& army = SoldierMgr::Instance();
            if (item->State() == SoldierState::Rob) {
                // The count is read when the action runs, so a soldier still on the field, or
                // created since, holds back the win.
                if (army.CurSoldierCount() == 0 && generation == army.levelGeneration) army.ScheduleLevelOver();
                item->SetDoll(false, nullptr);
            }
            item->Clear();
        },
        delay));
    // A robber leaving the list empty must not start the loss check, since its clean-up may win
    // the level; a soldier in BigJump is exempt too.
    if (leftAs != SoldierState::Rob && leftAs != SoldierState::BigJump) CheckFinalArmyGone();
}

// Once per level: the last robber's clean-up wins it.
void SoldierMgr::ScheduleLevelOver() {
    // The generation starts at 0, like this marker, so nothing is scheduled before the first
    // Refresh raises it to 1.
    if (levelOverScheduledFor == levelGeneration) return;
    levelOverScheduledFor = levelGeneration;
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay(
        [generation = levelGeneration] {
            if (generation != SoldierMgr::Instance().levelGeneration) return;
            Send::SendMsg(SendType::LevelOver);
        },
        WIN_DELAY));
}

// Tests now and again after the delay, so soldiers that appear in between cancel the loss. Several
// checks may be pending at once; the first to end the level sets IsOver and the others then
// return.
void SoldierMgr::CheckFinalArmyGone() {
    if (!finalBatchDone || !itemList.empty() || LevelIsOver()) return;
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay(
        [generation = levelGeneration] {
            SoldierMgr& army = SoldierMgr::Instance();
            if (generation != army.levelGeneration || !army.itemList.empty()) return;
            LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
            if (!level || level->IsOver) return;
            // The result and the flag are set before the message goes out, so its receivers
            // already see the level as over and lost.
            level->SetSucceed(false);
            level->IsOver = true;
            Send::SendMsg(SendType::LevelOver);
        },
        kArmyCheckTime));
}
