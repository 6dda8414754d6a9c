/*
 * Runs one boss from its rise to its fall. Init attaches to the scene object, hides it at zero
 * scale, starts the growing tween and registers for messages. Smashes wait until
 * CreateFinalSoldierOver arrives, after which m_Update raises the animator flag at each interval.
 * Each HitBoss takes one HP, shrinks the model and schedules a check for a lost army. Clear ends
 * all this once, and cleared_ guards the later calls.
 */
#include "src/game/opposition/BossItemView.h"

#include "engine/anim/Animator.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/level/LevelMgr.h"
#include "src/game/opposition/EnemyItemView.h"
#include "src/support/DelayProxy.h"
#include "src/support/PlayFxProxy.h"
#include "src/support/TriggerProxy.h"
#include "src/support/Util.h"

namespace {
constexpr float kPuffTime = 1.0f;
constexpr float kPuffScale = 1.5f;

void Puff(ink::GameObject& go) {
    if (ink::GameObject* fx = PlayFxProxy::Instance().PlayFx("SmokeClouds", go.transform().position(), kPuffTime))
        fx->transform().SetLocalScale(ink::Vec3(kPuffScale));
}
}  // namespace

std::shared_ptr<BossItemView> BossItemView::Create(ink::GameObject* go) {
    // Held by a shared_ptr from the start, because OnHitBoss calls shared_from_this.
    std::shared_ptr<BossItemView> view(new BossItemView());
    view->Init(go);
    return view;
}

BossItemView::~BossItemView() {
    if (!cleared_) {
        Send::UnregisterMsg(SendType::HitBoss, BroadcastCallBack::Of<&BossItemView::OnHitBoss>(this));
        Send::UnregisterMsg(SendType::CreateFinalSoldierOver,
                            BroadcastCallBack::Of<&BossItemView::OnCreateFinalSoldierOver>(this));
    }
}

void BossItemView::Init(ink::GameObject* go) {
    itemGO_ = go;
    if (!go) {
        // Without an object nothing gets registered; marking the view cleared makes the other
        // methods return early and the destructor skip its unregistering.
        cleared_ = true;
        return;
    }
    anim_ = go->GetComponent<ink::Animator>();
    triggerProxy_ = Util::AddMissingComponent<TriggerProxy>(go);
    HP = MAX_HP;

    ink::Transform& tf = go->transform();
    // The full scale is read before it is zeroed, as both the tween's target and later the hit
    // scaling depend on it.
    startScale_ = tf.localScale();
    tf.SetLocalScale(ink::Vec3(0, 0, 0));
    riseTween_ = ink::Tweens::Scale(tf, startScale_, RISE_TIME);

    Puff(*go);
    // Starts high so that the first update after the start smashes at once for an interval up to
    // 999, instead of waiting a full one.
    timer_ = 999;
    isStart_ = false;
    SetCharacterDoll(*go, false);

    Send::RegisterMsg(SendType::HitBoss, BroadcastCallBack::Of<&BossItemView::OnHitBoss>(this));
    Send::RegisterMsg(SendType::CreateFinalSoldierOver,
                      BroadcastCallBack::Of<&BossItemView::OnCreateFinalSoldierOver>(this));
}

void BossItemView::Clear() {
    if (cleared_) return;
    // Set before the unregistering, so a second Clear or the destructor does not repeat it.
    cleared_ = true;
    Send::UnregisterMsg(SendType::HitBoss, BroadcastCallBack::Of<&BossItemView::OnHitBoss>(this));
    Send::UnregisterMsg(SendType::CreateFinalSoldierOver,
                        BroadcastCallBack::Of<&BossItemView::OnCreateFinalSoldierOver>(this));
    riseTween_.Kill();
    if (ink::GameObject* go = itemGO_.get()) ink::Destroy(go);
}

void BossItemView::OnCreateFinalSoldierOver() {
    if (cleared_) return;
    isStart_ = true;
}

void BossItemView::m_Update() {
    if (cleared_ || !isStart_) return;
    timer_ += ink::Time::deltaTime();
    if (timer_ >= interval) {
        if (ink::Animator* anim = anim_.get()) anim->SetBool("SmashFloor", true);
        timer_ = 0;
    }
}

void BossItemView::OnHitBoss() {
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    if (cleared_ || !level || level->IsOver) return;
    std::shared_ptr<BossItemView> self = shared_from_this();  // BossDown drops the manager's reference
    ink::GameObject* go = itemGO_.get();

    HP -= 1;
    if (HP <= 0) {
        if (go) Puff(*go);
        Send::SendMsg(SendType::SoldierSearchDoor);
        Send::SendMsg(SendType::BossDown);
    }

    // The army check belongs to this level, not to the boss: it runs even when
    // this ram felled the boss, and does nothing once another level is loaded.
    ink::Ref<ink::GameObject> layout = level->ItemGO();
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay(
        [layout] {
            LevelInfo* now = LevelMgr::Instance().CurLevelInfo();
            // Captures only the layout reference, so it can run after the boss is gone. It gives
            // up if the layout was destroyed, another level is current or the level is already
            // over.
            if (!now || !layout || !(layout == now->ItemGO()) || now->IsOver) return;
            if (!SoldierMgr::Instance().ItemList().empty()) return;
            now->SetSucceed(false);
            now->IsOver = true;
            Send::SendMsg(SendType::LevelOver);
        },
        ARMY_CHECK_TIME));

    const float r = HP / MAX_HP;
    // While the ratio stays above the minimum, all three axes take the start scale's x times it:
    // with 8 of 10 HP left, 0.8 of that size. At or below the minimum the model keeps its size and
    // HP becomes 1, so the next counted hit brings it to 0.
    if (r > MIN_SCALE_RATIO) {
        if (go) go->transform().SetLocalScale(ink::Vec3(r * startScale_.x));
    } else {
        HP = 1;
    }
}
