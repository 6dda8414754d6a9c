#pragma once
// One soldier of the player's army: a state machine over SoldierState on a
// pooled scene object. The soldier manager owns the views (its ItemList);
// delayed blows, puffs and tweens hold a shared_ptr to the view they act on, so
// a view that has left the list lives until they are done.
//
// Lifetime contract: Clear detaches every handler and hands the object back to
// the pool; from then on the view never acts again (pending blows, puffs, wall
// checks and tweens are dropped, handlers that a running delivery still calls
// return at once). Clear twice does nothing.
#include <array>
#include <memory>
#include <vector>

#include "src/framework/MsgReceiver.h"
#include "engine/core/Math.h"
#include "engine/scene/ComponentMemo.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "src/framework/MsgArg.h"
#include "src/game/army/SoldierState.h"
#include "src/support/ViewMemory.h"

namespace ink {
class Animator;
class Rigidbody;
class Collider;
struct Collision;
}  // namespace ink
class TriggerProxy;
class ColliderProxy;

class SodierView : public std::enable_shared_from_this<SodierView>, public MsgReceiver {
public:
    static constexpr const char* kClassName = "SodierView";
    static constexpr float MOVE_SPEED = 2.0f;    // world units per second
    static constexpr float ROTATE_SPEED = 0.1f;  // share of the remaining turn taken per call
    static constexpr float DAMAGE = 1.0f;        // one blow against the door
    static constexpr float BOSS_REACH = 5.0f;    // a smash throws, and a runner leaps, within this
    static constexpr float ATTACK_TIME = 1.0f;   // wind-up of a blow
    static constexpr float SCALE = 0.85f;        // standing scale of a soldier

    // Builds the soldier on `go` (a pooled object): a drawn soldier stands
    // (None), a copy made by a gate searches at once.
    static std::shared_ptr<SodierView> Create(ink::GameObject* go, bool isCopy);

    SodierView(const SodierView&) = delete;
    SodierView& operator=(const SodierView&) = delete;
    ~SodierView();

    // Per-frame work, called by the frame driver in ItemList order.
    void m_Update();
    void SwitchState(SoldierState s);
    // Ragdoll on or off; with a killer the soldier dies flung away from it.
    void SetDoll(bool active, ink::GameObject* target);
    void Clear();

    ink::GameObject* ItemGO() const { return itemGO_.get(); }
    SoldierState State() const { return state_; }
    bool IsDown = false;
    bool IsCleared() const { return cleared_; }
    bool IsCopy() const { return isCopy_; }
    int CurPhase() const { return curPhase_; }
    ink::GameObject* TargetGO() const { return targetGO_.get(); }
    const std::array<ink::Vec3, 4>& FlyParameters() const { return flyParameters_; }

    // Message handlers (registered by InitMsg, in this order).
    void OnCreateOver();
    void OnDoorBroke();
    void OnCreateFinalSoldierOver();
    void OnSoldierSearchDoor();
    void OnChangeSoldierState(MsgArgs args);
    void OnToNextPhase();
    void OnSmashFloor();

private:
    SodierView() = default;
    void Init(ink::GameObject* go, bool isCopy);
    void InitMsg();
    void ClearMsg();

    void OnTriggerEnter(ink::Collider& other);
    void OnTriggerStay(ink::Collider& other);
    void OnTriggerExit(ink::Collider& other);
    void OnCollisionEnter(const ink::Collision& collision);

    void SearchEnemy();
    void SearchDoor();
    void SearchBoss();
    void AttackCheck();
    void RobCheck();
    void NextPhaseWait();
    void FlyStep();
    void ChooseTarget();
    void Move();
    void LaunchBlow();
    void ResolveBlows(float dt);
    void ResolveBlow(const ink::Ref<ink::GameObject>& victim);
    void SetRob();
    void SetHitFly();
    bool IsValidTarget(const ink::GameObject* go) const;
    ink::Vec3 Position() const;
    ink::Vec3 RobPoint() const;

    ink::Ref<ink::GameObject> itemGO_;
    SoldierState state_ = SoldierState::None;
    ink::Ref<ink::GameObject> targetGO_;
    ink::Ref<TriggerProxy> triggerProxy_;  // components of itemGO_
    ink::Ref<ColliderProxy> colliderProxy_;
    ink::Ref<ink::Animator> anim_;
    ink::Ref<ink::Rigidbody> rb_;
    // The Rigidbody of the object last checked as a target (a fallen fighter has none).
    mutable ink::ComponentMemo<ink::Rigidbody> targetBody_;
    bool isAttack_ = false;
    // Blows wound up and not yet resolved, each with its victim and the time
    // left (kept here rather than as delayed actions so a steady battle frame
    // allocates nothing; the storage is reused).
    struct PendingBlow {
        ink::Ref<ink::GameObject> victim;
        float timeLeft;
        int64_t launchFrame;  // its wind-up counts from the next frame on
    };
    // In the view pool, like the view: a new soldier takes a fallen one's list.
    std::vector<PendingBlow, ink::BlockPoolAllocator<PendingBlow>> pendingBlows_{
        ink::BlockPoolAllocator<PendingBlow>(ViewMemory())};
    bool isCopy_ = false;
    bool cleared_ = false;
    int curPhase_ = 0;
    float flyRate_ = 0;
    float robTime_ = 0;  // seconds of the current robbing run
    std::array<ink::Vec3, 4> flyParameters_{};
    ink::Tween scaleTween_;
};
