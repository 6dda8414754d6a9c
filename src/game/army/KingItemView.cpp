/*
 * Runs the king from bus messages: nothing here is polled per frame. Create and OnToNextPhase both
 * ask PhasePosition for a spot, using the phase the soldier manager reports at that moment, so
 * that phase must already be up to date when ToNextPhase goes out. OnBeHarmed lowers the hit
 * points and, at zero, closes the level itself through a fixed chain of messages. The cleared_
 * flag guards the handlers and the walk's completion, since messages and tweens can still reach a
 * view that has been dropped.
 */
#include "src/game/army/KingItemView.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/level/LevelMgr.h"
#include "src/support/PlayFxProxy.h"

namespace {
constexpr float kBurstFxTime = 1.0f;
constexpr float kHPShare = 0.125f;  // 1 / MAX_HP: the health bar's share per hit point
}  // namespace

// Writes `out` on success alone, so a caller may keep its old value on false. Having no level or
// layout is a quiet false; a layout without the child is logged as an error. Phase 2 looks for the
// child "KingPos2".
bool KingItemView::PhasePosition(int phase, ink::Vec3& out) {
    LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
    ink::GameObject* layout = info ? info->ItemGO() : nullptr;
    if (!layout) return false;
    const std::string name = KING_POS + std::to_string(phase);
    ink::Transform* point = layout->transform().Find(name);
    if (!point) {
        ink::Log::Error("KingItemView: the level layout \"" + layout->name() + "\" has no child \"" + name + "\"");
        return false;
    }
    out = point->position();
    return true;
}

std::shared_ptr<KingItemView> KingItemView::Create(ink::GameObject* go) {
    // The constructor is private, which rules out make_shared. The shared_ptr must own the view
    // before OnToNextPhase or OnBeHarmed can call shared_from_this.
    std::shared_ptr<KingItemView> king(new KingItemView());
    king->itemGO_ = go;
    king->anim_ = go ? go->GetComponent<ink::Animator>() : nullptr;
    ink::Vec3 pos;
    if (go && PhasePosition(SoldierMgr::Instance().curPhase(), pos)) go->transform().SetPosition(pos);
    king->hp_ = MAX_HP;
    king->InitMsg();
    return king;
}

KingItemView::~KingItemView() { Clear(); }

void KingItemView::InitMsg() {
    Send::RegisterMsg(SendType::BeHarmed, BroadcastCallBack::Of<&KingItemView::OnBeHarmed>(this));
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&KingItemView::OnToNextPhase>(this));
}

void KingItemView::ClearMsg() {
    Send::UnregisterMsg(SendType::BeHarmed, BroadcastCallBack::Of<&KingItemView::OnBeHarmed>(this));
    Send::UnregisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&KingItemView::OnToNextPhase>(this));
}

void KingItemView::Clear() {
    if (cleared_) return;
    cleared_ = true;
    ClearMsg();
    if (tweener_) tweener_.Kill(false);
}

void KingItemView::OnToNextPhase() {
    if (cleared_) return;
    ink::GameObject* go = ItemGO();
    if (!go) return;
    ink::Vec3 to;
    if (!PhasePosition(SoldierMgr::Instance().curPhase(), to)) return;
    if (anim_) anim_->SetBool("Move", true);
    // The earlier walk is ended first, so that two tweens never pull the same transform towards
    // different spots.
    if (tweener_) tweener_.Kill(false);
    // The completion holds the view: it may be dropped while it walks (its
    // Clear kills the walk, so the completion then never runs).
    tweener_ = ink::Tweens::Move(go->transform(), to, WALK_TIME).OnComplete([self = shared_from_this()] {
        if (self->cleared_) return;
        Send::SendMsg(SendType::ShowKingHP);
        if (self->anim_ && self->ItemGO()) self->anim_->SetBool("Move", false);
    });
}

void KingItemView::OnBeHarmed(MsgArgs args) {
    if (cleared_) return;
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    if (!level || level->IsOver) return;
    const float damage = ArgFloat(args, 0);
    hp_ -= damage;
    // Sent before the check for death, so listeners also hear of the last blow. From 8 points a
    // blow of 1 leaves 7, sent as 7 * 0.125 = 0.875; a blow larger than what is left sends a value
    // below 0.
    Send::SendMsg(SendType::KingHPChange, {MsgArg{hp_ * kHPShare}});
    if (hp_ > 0) return;

    // The soldier manager drops this king inside KingExplored; keep it alive
    // until the burst is done.
    auto keep = shared_from_this();
    ink::GameObject* go = ItemGO();
    if (go) {
        PlayFxProxy::Instance().PlayFx("Fx_Exploresion", go->transform().position(), kBurstFxTime);
        go->SetActive(false);
    }
    Send::SendMsg(SendType::KingExplored);
    Send::SendMsg(SendType::DoorExplored);
    // The result and IsOver are set before LevelOver goes out, so its listeners read the final
    // state. IsOver also makes later BeHarmed messages return early.
    level->SetSucceed(false);
    level->IsOver = true;
    Send::SendMsg(SendType::LevelOver);
}
