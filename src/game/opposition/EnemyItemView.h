#pragma once
// One enemy: after a short pause it walks toward the nearest soldier, or the
// king when there are none, strikes what it touches once a second, and falls as
// a ragdoll flung away from the soldier that kills it.
//
// The enemy manager owns the views (its ItemList); the 2 s wake-up, the 1 s
// blow and the 1.7 s fall hold a shared_ptr to the view they act on, so a view
// that has left the list lives until they are done.
//
// Lifetime contract: Clear detaches the trigger handlers and CreateOver and
// hands the object back to the pool; from then on the view never acts again
// (a pending wake-up, blow or fall is dropped, so nothing touches the pooled
// object once another enemy reuses it). Clear twice does nothing.
#include <memory>
#include <vector>

#include "src/framework/MsgReceiver.h"
#include "engine/core/Math.h"
#include "engine/scene/ComponentMemo.h"
#include "engine/scene/GameObject.h"
#include "src/game/opposition/EnemyState.h"

namespace ink {
class Animator;
class Collider;
class Rigidbody;
}  // namespace ink
class TriggerProxy;

class EnemyItemView : public std::enable_shared_from_this<EnemyItemView>, public MsgReceiver {
public:
    static constexpr const char* kClassName = "EnemyItemView";
    static constexpr float MOVE_SPEED = 1.0f;    // world units per second
    static constexpr float ROTATE_SPEED = 0.1f;  // share of the remaining turn taken per call
    static constexpr float DAMAGE = 1.0f;        // one blow against the king
    static constexpr float WAKE_TIME = 2.0f;     // standing still before the first search
    static constexpr float ATTACK_TIME = 1.0f;   // wind-up of a blow
    static constexpr float FLING_FORCE = 5000.0f;  // the killing blow's push on the neck bone
    static constexpr const char* BODY = "body03";
    static constexpr const char* NECK = "Bip001 Neck";

    // Builds the enemy on `go` (a pooled object): state None, smoke puff,
    // ragdoll at rest, SearchKing 2 s later.
    static std::shared_ptr<EnemyItemView> Create(ink::GameObject* go);

    EnemyItemView(const EnemyItemView&) = delete;
    EnemyItemView& operator=(const EnemyItemView&) = delete;
    ~EnemyItemView();

    // Per-frame work, called by the frame driver in ItemList order.
    void m_Update();
    void SwitchState(EnemyState s);
    // Ragdoll on or off; with a killer the enemy dies (State Dead, body
    // unpinned) flung away from it.
    void SetDoll(bool active, ink::GameObject* killer);
    void Clear();

    ink::GameObject* ItemGO() const { return itemGO_.get(); }
    EnemyState State() const { return state_; }
    bool IsDown = false;
    bool IsCleared() const { return cleared_; }
    ink::GameObject* TargetGO() const { return targetGO_.get(); }
    // EnemyBeatBack sets the target directly.
    void SetTargetGO(ink::GameObject* go) { targetGO_ = go; }
    bool IsAttack() const { return isAttack_; }

    void OnSoldierCreateOver();

private:
    EnemyItemView() = default;
    void Init(ink::GameObject* go);

    void OnTriggerEnter(ink::Collider& other);
    void OnTriggerStay(ink::Collider& other);
    void OnTriggerExit(ink::Collider& other);

    void SearchKing();
    void SearchSoldier();
    void GetTarget();
    void Move();
    void AttackCheck();
    void LaunchBlow();
    void ResolveBlow(const ink::Ref<ink::GameObject>& victim);
    void Detach();

    ink::Ref<ink::GameObject> itemGO_;
    EnemyState state_ = EnemyState::None;
    ink::Ref<ink::GameObject> targetGO_;
    ink::Ref<TriggerProxy> triggerProxy_;
    ink::Ref<ink::Animator> anim_;
    ink::Ref<ink::Rigidbody> rb_;
    ink::ComponentMemo<ink::Rigidbody> targetBody_;
    bool isAttack_ = false;
    bool cleared_ = false;
    bool attached_ = false;  // trigger handlers and CreateOver registered
    float timer_ = 0;
};

// Puts a character's ragdoll to rest or sets it falling (shared by enemies and
// the boss): the animator runs only at rest; every jointed bone collides and is
// dynamic only while active.
void SetCharacterDoll(ink::GameObject& go, bool active);

// The root object's colliders, in component order, in storage reused from call
// to call (read it before the next call): fighters switch them by the dozen.
const std::vector<ink::Collider*>& RootColliders(ink::GameObject& go);

// A target an enemy or soldier may act on: it exists, is active, still has a
// rigid body on its object and is not tagged "Dead". `body` remembers the rigid
// body found for the last object asked about (a fighter checks its target
// every frame).
bool IsLiveTarget(const ink::GameObject* go, ink::ComponentMemo<ink::Rigidbody>& body);
