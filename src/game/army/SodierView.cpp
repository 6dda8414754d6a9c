/*
 * Runs one soldier as a state machine: bus messages and physics contacts pick the state through
 * SwitchState, and m_Update carries out that state's step each frame. Walking moves the transform
 * directly towards targetGO_, while the robbing run hands movement to the navigation agent.
 * Entering Attack queues a timed blow, and the queue is worked off at the end of the update, where
 * a blow is checked again before it counts. Sent messages can remove the soldier in the middle of
 * a method, so code that goes on after a send checks cleared_ or holds a shared pointer to itself.
 * Init and Clear bracket the use of a pooled scene object, and what one attaches the other has to
 * detach.
 */
#include "src/game/army/SodierView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/level/HouseMgr.h"
#include "src/game/level/LevelMgr.h"
#include "src/game/opposition/AnimCallBack.h"
#include "src/game/opposition/EnemyItemView.h"
#include "src/game/opposition/EnemyMgr.h"
#include "src/support/ViewMemory.h"
#include "src/support/ColliderProxy.h"
#include "src/support/DelayProxy.h"
#include "src/support/PlayFxProxy.h"
#include "src/support/SceneObjectPool.h"
#include "src/support/TransformHelper.h"
#include "src/support/TriggerProxy.h"
#include "src/support/Util.h"

namespace {
constexpr float kPopTime = 0.3f;          // the pop-up scale tween
constexpr float kPuffDelay = 0.1f;        // the pop-up smoke follows the soldier's appearance
constexpr float kPuffTime = 0.2f;
constexpr float kPuffScale = 0.5f;
constexpr float kBloodTime = 10.0f;
constexpr float kRamBloodScale = 1.5f;
constexpr float kRamShrinkTime = 0.25f;
constexpr float kRamSmokeTime = 0.8f;
constexpr float kRamSmokeScale = 1.2f;
constexpr float kSlamFxTime = 0.6f;
constexpr float kGiftFxTime = 1.0f;
constexpr float kFlingForce = 5000.0f;    // the killing blow's push on the neck bone
constexpr float kRobSpeed = 5.0f;         // the robbing run, on the navigation mesh
constexpr float kRobDoorstep = 1.6f;      // the run ends this far in front of the house
constexpr float kRobReach = 0.5f;         // close enough to the doorstep to rob
// A run that has not reached its doorstep by then (a partial path that ends short
// of a door off the mesh, a soldier wedged in the crowd) robs where it stands, so
// the level always ends. The longest run on the layouts takes about 5 s.
constexpr float kRobGiveUp = 12.0f;
constexpr float kGiftAhead = 2.7f;        // the robbing effect plays this far in front of the house
constexpr float kThrowEndReach = 0.05f;   // a throw ends this close to its end point
constexpr float kWallDrop = 0.3f;         // a wall stop off the throw's height by more is removed
constexpr float kWallRemoveDelay = 0.8f;
constexpr float kBossThrowMin = 2.0f;     // shortest throw of a smash
constexpr float kSlamFullScale = 4.0f;    // slam effect scale per share of the boss's hit points
// Equals kSlamFullScale * kSlamShareThreshold (4 * 0.6 = 2.4), so the effect's size does not jump
// at the threshold. Change the three together.
constexpr float kSlamSmallScale = 2.4f;   // ... below this share
constexpr float kSlamShareThreshold = 0.6f;

const char* const kBody = "body03";
const char* const kNeck = "Bip001 Neck";

ink::GameObject* DoorGO() {
    const auto& door = EnemyMgr::Instance().DoorItem();
    return door ? door->ItemGO() : nullptr;
}

// Filters out a boss that is cleared or has lost its object, so callers may use ItemGO() without a
// further check. The pointer is raw: ask again each time instead of storing it.
BossItemView* Boss() {
    BossItemView* boss = EnemyMgr::Instance().BossItem().get();
    return boss && !boss->IsCleared() && boss->ItemGO() ? boss : nullptr;
}

bool LevelOver() {
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    return level && level->IsOver;
}

void SetBodyMaterial(ink::GameObject& go, const std::shared_ptr<ink::Material>& material) {
    ink::Transform* body = go.transform().Find(kBody);
    if (!body) return;
    if (auto* renderer = body->gameObject().GetComponent<ink::SkinnedMeshRenderer>()) renderer->sharedMaterial = material;
}

// The collider that the engine reports; its object's tag tells the partner.
ink::GameObject& OwnerOf(ink::Collider& c) { return c.gameObject(); }
}  // namespace

// Init runs after the shared pointer has adopted the view, because it calls shared_from_this for
// the delayed smoke; the constructor could not do that.
std::shared_ptr<SodierView> SodierView::Create(ink::GameObject* go, bool isCopy) {
    std::shared_ptr<SodierView> view = AdoptInViewMemory(new (ViewBlock(sizeof(SodierView), alignof(SodierView))) SodierView());
    view->Init(go, isCopy);
    return view;
}

SodierView::~SodierView() {
    // Normally cleared by the manager; a view dropped otherwise still detaches
    // from the bus and its forwarders before it goes.
    if (!cleared_) {
        cleared_ = true;
        ClearMsg();
    }
}

// Prepares an object that may have served another soldier before: components, collider roles, tag,
// material, animator flags and scale are all set again here. State added to the object elsewhere
// must be reset here too, or it carries over to the next use.
void SodierView::Init(ink::GameObject* go, bool isCopy) {
    flyParameters_ = {};
    itemGO_ = go;
    targetGO_ = nullptr;
    if (!go) {
        // Without an object the view counts as cleared from the start. Handlers and updates then
        // return at once, and the destructor skips ClearMsg, as nothing was registered.
        cleared_ = true;
        return;
    }
    // Ordinary walking writes the transform, which an active agent would compete with. SetRob
    // turns the agent on when it is needed.
    if (auto* agent = go->GetComponent<ink::NavMeshAgent>()) agent->SetEnabled(false);
    go->SetTag("Soldier");
    SetBodyMaterial(*go, SoldierMgr::Instance().mtrArmy());
    anim_ = go->GetComponent<ink::Animator>();
    if (anim_) anim_->SetEnabled(true);

    triggerProxy_ = Util::AddMissingComponent<TriggerProxy>(*go);
    colliderProxy_ = Util::AddMissingComponent<ColliderProxy>(*go);
    // The body can be missing on a reused object, since SetDoll destroys it when a soldier is
    // killed.
    ink::Rigidbody* rb = Util::AddMissingComponent<ink::Rigidbody>(*go);
    rb_ = rb;
    rb->SetUseGravity(false);
    // The height is frozen so that contacts cannot lift or sink the soldier, and rotation is
    // frozen because the walking code does the turning.
    rb->SetConstraints(ink::RigidbodyConstraints::FreezePositionY | ink::RigidbodyConstraints::FreezeRotation);

    const std::vector<ink::Collider*>& colliders = RootColliders(*go);
    // The first root collider senses targets and pickups as a trigger; the second stays solid and
    // yields the collisions with the boss and walls. SetDoll makes both triggers on death, so the
    // roles are restored here.
    if (colliders.size() > 0) colliders[0]->SetTrigger(true);
    if (colliders.size() > 1) colliders[1]->SetTrigger(false);

    SwitchState(SoldierState::None);
    // With a null target this just turns the ragdoll off and the animator on; the killing part of
    // SetDoll is skipped.
    SetDoll(false, nullptr);

    go->transform().SetLocalScale(ink::Vec3{0, 0, 0});
    scaleTween_ = ink::Tweens::Scale(go->transform(), ink::Vec3{SCALE, SCALE, SCALE}, kPopTime)
                      .SetEase(AnimCallBack::Instance()->curve.AsEase());

    // The routine holds the view for the delay, so the pointer stays valid, but the soldier may
    // have been cleared meanwhile and its object handed back to the pool. Hence the cleared_ check
    // before the object is touched.
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay(
        [self = shared_from_this()] {
            if (self->cleared_) return;
            ink::GameObject* body = self->ItemGO();
            if (!body) return;
            if (ink::GameObject* fx = PlayFxProxy::Instance().PlayFx("SmokeClouds", body->transform().position(), kPuffTime))
                fx->transform().SetLocalScale(ink::Vec3{kPuffScale, kPuffScale, kPuffScale});
        },
        kPuffDelay));

    InitMsg();
    IsDown = false;
    // A blow a second, but every re-target in a crowd launches one more while the
    // earlier ones wind up: in a dense melee a soldier holds up to about 30.
    pendingBlows_.reserve(32);
    isCopy_ = isCopy;
    isAttack_ = false;
    curPhase_ = SoldierMgr::Instance().curPhase();
    // A copy starts hunting at once; other soldiers stay in None, where they can take pickups,
    // until CreateOver or another message moves them on.
    if (isCopy) SwitchState(SoldierState::SearchEnemy);
}

// Needs both proxies, so Init calls it after adding them. Each registration here has its
// counterpart in ClearMsg; add or remove them in pairs, or the bus or a forwarder keeps calling a
// view that is gone.
void SodierView::InitMsg() {
    triggerProxy_->triggerEnter.Add<&SodierView::OnTriggerEnter>(this);
    triggerProxy_->triggerStay.Add<&SodierView::OnTriggerStay>(this);
    triggerProxy_->triggerExit.Add<&SodierView::OnTriggerExit>(this);
    colliderProxy_->colliderEnter.Add<&SodierView::OnCollisionEnter>(this);
    Send::RegisterMsg(SendType::CreateOver, BroadcastCallBack::Of<&SodierView::OnCreateOver>(this));
    Send::RegisterMsg(SendType::DoorBroke, BroadcastCallBack::Of<&SodierView::OnDoorBroke>(this));
    Send::RegisterMsg(SendType::CreateFinalSoldierOver,
                      BroadcastCallBack::Of<&SodierView::OnCreateFinalSoldierOver>(this));
    Send::RegisterMsg(SendType::SoldierSearchDoor, BroadcastCallBack::Of<&SodierView::OnSoldierSearchDoor>(this));
    Send::RegisterMsg(SendType::ChangeSoldierState, BroadcastCallBack::Of<&SodierView::OnChangeSoldierState>(this));
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&SodierView::OnToNextPhase>(this));
    Send::RegisterMsg(SendType::SmashFloor, BroadcastCallBack::Of<&SodierView::OnSmashFloor>(this));
}

void SodierView::ClearMsg() {
    // The forwarders live on the object; when it is gone, so are they.
    {
        if (triggerProxy_) {
            triggerProxy_->triggerEnter.Remove<&SodierView::OnTriggerEnter>(this);
            triggerProxy_->triggerStay.Remove<&SodierView::OnTriggerStay>(this);
            triggerProxy_->triggerExit.Remove<&SodierView::OnTriggerExit>(this);
        }
        if (colliderProxy_) colliderProxy_->colliderEnter.Remove<&SodierView::OnCollisionEnter>(this);
    }
    Send::UnregisterMsg(SendType::CreateOver, BroadcastCallBack::Of<&SodierView::OnCreateOver>(this));
    Send::UnregisterMsg(SendType::DoorBroke, BroadcastCallBack::Of<&SodierView::OnDoorBroke>(this));
    Send::UnregisterMsg(SendType::CreateFinalSoldierOver,
                        BroadcastCallBack::Of<&SodierView::OnCreateFinalSoldierOver>(this));
    Send::UnregisterMsg(SendType::SoldierSearchDoor, BroadcastCallBack::Of<&SodierView::OnSoldierSearchDoor>(this));
    Send::UnregisterMsg(SendType::ChangeSoldierState,
                        BroadcastCallBack::Of<&SodierView::OnChangeSoldierState>(this));
    Send::UnregisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&SodierView::OnToNextPhase>(this));
    Send::UnregisterMsg(SendType::SmashFloor, BroadcastCallBack::Of<&SodierView::OnSmashFloor>(this));
}

// The flag goes up first, so a nested call returns at once and SwitchState does nothing from then
// on. The handlers come off before the object is returned to the pool; otherwise contacts of its
// next user would still reach this view.
void SodierView::Clear() {
    if (cleared_) return;
    cleared_ = true;
    ClearMsg();
    pendingBlows_.clear();
    if (scaleTween_) scaleTween_.Kill(false);
    if (ink::GameObject* go = ItemGO()) {
        if (auto* agent = go->GetComponent<ink::NavMeshAgent>()) agent->SetEnabled(false);
        SceneObjectPool::Instance()->CollectObject(go);
    }
}

ink::Vec3 SodierView::Position() const {
    const ink::GameObject* go = ItemGO();
    return go ? go->transform().position() : ink::Vec3{0, 0, 0};
}

bool SodierView::IsValidTarget(const ink::GameObject* go) const { return IsLiveTarget(go, targetBody_); }

// ---- states ---------------------------------------------------------------

void SodierView::SwitchState(SoldierState s) {
    // Entry actions for the new state. In the flags helper 1 sets an animator flag, 0 resets it
    // and -1 leaves it as it is: SearchEnemy passes (1, 0, -1, -1), so Move goes on, Attack goes
    // off and the other two keep their values.
    if (cleared_) return;
    ink::Animator* a = anim_.get();
    auto flags = [a](int move, int attack, int hitFly, int bigJump) {
        if (!a) return;
        if (move >= 0) a->SetBool("Move", move != 0);
        if (attack >= 0) a->SetBool("Attack", attack != 0);
        if (hitFly >= 0) a->SetBool("HitFly", hitFly != 0);
        if (bigJump >= 0) a->SetBool("BigJump", bigJump != 0);
    };
    switch (s) {
        case SoldierState::None: flags(0, 0, 0, 0); break;
        case SoldierState::SearchEnemy:
        case SoldierState::MoveToNextPhase: flags(1, 0, -1, -1); break;
        case SoldierState::SearchDoor:
            targetGO_ = DoorGO();
            flags(1, 0, -1, 0);
            break;
        case SoldierState::Attack:
            flags(0, 1, -1, -1);
            // The blow takes whatever targetGO_ holds now, so the target must be chosen before the
            // switch to Attack. Entering Attack again queues a further blow even if an earlier one
            // is still winding up.
            LaunchBlow();
            break;
        case SoldierState::SearchBoss: {
            BossItemView* boss = Boss();
            targetGO_ = boss ? boss->ItemGO() : nullptr;
            flags(1, 0, 0, -1);
            break;
        }
        case SoldierState::Dead: break;
        case SoldierState::WaitToSearchDoor: flags(0, 0, -1, -1); break;
        case SoldierState::Rob:
            flags(1, 0, -1, -1);
            SetRob();
            break;
        case SoldierState::BigJump:
            if (BossItemView* boss = Boss()) targetGO_ = boss->ItemGO();
            break;
        case SoldierState::HitFly:
            SetHitFly();
            flags(0, 0, 1, -1);
            break;
    }
    // Assigned after the entry actions, so those still see the old state in state_. An entry
    // action must not call SwitchState itself: this line would overwrite the nested state.
    state_ = s;
    curPhase_ = SoldierMgr::Instance().curPhase();
}

void SodierView::m_Update() {
    if (cleared_ || !ItemGO()) return;
    if (LevelOver() || state_ == SoldierState::Dead) return;
    // Clears whatever speed contacts have given the body, so that the crowd's pushing does not add
    // to the soldier's own steps.
    if (ink::Rigidbody* rb = rb_.get()) rb->SetVelocity(ink::Vec3{0, 0, 0});
    switch (state_) {
        case SoldierState::SearchEnemy: SearchEnemy(); break;
        case SoldierState::SearchDoor: SearchDoor(); break;
        case SoldierState::Attack: AttackCheck(); break;
        case SoldierState::SearchBoss:
        case SoldierState::BigJump: SearchBoss(); break;
        case SoldierState::Rob: RobCheck(); break;
        case SoldierState::MoveToNextPhase: NextPhaseWait(); break;
        case SoldierState::HitFly: FlyStep(); break;
        case SoldierState::None:
        case SoldierState::WaitToSearchDoor:
        case SoldierState::Dead: break;
    }
    // The state step may have cleared the soldier through a message it sent, and then its blows
    // must not land. Blows come last so that they are judged against the state this frame ended up
    // in.
    if (!cleared_) ResolveBlows(ink::Time::deltaTime());
}

// An empty enemy list ends the phase. In the last phase the soldier waits and reports EnemyClear;
// before that it asks for the next phase, so with curPhase_ 1 of 3 it sends 2. If it is still in
// play afterwards, it picks a target and walks.
void SodierView::SearchEnemy() {
    if (EnemyMgr::Instance().ItemList().empty()) {
        SoldierMgr& army = SoldierMgr::Instance();
        if (army.curPhase() == army.Phase()) {
            // Switched before the message is sent: a handler of EnemyClear may put the soldier in
            // a new state, which a later switch to waiting would undo.
            SwitchState(SoldierState::WaitToSearchDoor);
            Send::SendMsg(SendType::EnemyClear);
        } else {
            if (LevelOver()) return;
            Send::SendMsg(SendType::NextPhase, {MsgArg{curPhase_ + 1}});
        }
        if (cleared_) return;
    }
    ChooseTarget();
    Move();
}

void SodierView::SearchDoor() {
    ink::GameObject* door = DoorGO();
    // A door that is gone or inactive counts as broken, so a soldier that enters this state after
    // the DoorBroke message still goes on to rob.
    if (!door || !door->activeInHierarchy()) {
        SwitchState(SoldierState::Rob);
        return;
    }
    if (!targetGO_.get() || !targetGO_->activeInHierarchy()) targetGO_ = door;
    Move();
}

void SodierView::SearchBoss() {
    // The switch also makes the door the target, so the Move below already heads there in the same
    // frame. The BigJump state shares this step and keeps closing in until the collision with the
    // boss.
    if (!Boss()) SwitchState(SoldierState::SearchDoor);
    Move();
}

// Takes no steps of its own. The wait ends when the new phase's enemies appear in the list, or
// earlier when a soldier touches a "Phase" trigger.
void SodierView::NextPhaseWait() {
    if (!EnemyMgr::Instance().ItemList().empty()) SwitchState(SoldierState::SearchEnemy);
}

void SodierView::AttackCheck() {
    if (!IsValidTarget(targetGO_.get())) {
        SwitchState(SoldierState::SearchEnemy);
        return;
    }
    // isAttack_ is true from launch until a blow lands, which spaces the blows on a lasting target
    // by the full wind-up.
    if (!isAttack_) LaunchBlow();
}

// Keeps a valid target that is not the door, so a soldier does not swing between enemies as
// distances change. Otherwise it takes the nearest one, and the first in the list on a tie:
// distances 3, 2, 2 give the second enemy. The door is the fallback when no enemies are listed.
void SodierView::ChooseTarget() {
    ink::GameObject* door = DoorGO();
    ink::GameObject* current = targetGO_.get();
    if (current && current != door && IsValidTarget(current)) return;
    const auto& enemies = EnemyMgr::Instance().ItemList();
    if (!enemies.empty()) {
        const ink::Vec3 here = Position();
        ink::GameObject* best = nullptr;
        float bestDistance = 0;
        for (const auto& enemy : enemies) {
            ink::GameObject* go = enemy ? enemy->ItemGO() : nullptr;
            if (!go) continue;
            const float d = ink::math::Distance(here, go->transform().position());
            if (!best || d < bestDistance) {
                best = go;
                bestDistance = d;
            }
        }
        targetGO_ = best;
        return;
    }
    targetGO_ = door;
}

void SodierView::Move() {
    ink::GameObject* go = ItemGO();
    ink::GameObject* target = targetGO_.get();
    if (!go || !target) return;
    ink::Transform& tf = go->transform();
    const ink::Vec3 to = target->transform().position();
    TransformHelper::TurnAndStepToward(to, tf, ROTATE_SPEED, MOVE_SPEED * ink::Time::deltaTime());
    // Measured after the step. The state check keeps the soldier from entering BigJump again on
    // later frames, since that state uses Move as well.
    if (state_ == SoldierState::SearchBoss) {
        BossItemView* boss = Boss();
        if (boss && ink::math::Distance(boss->ItemGO()->transform().position(), tf.position()) <= BOSS_REACH)
            SwitchState(SoldierState::BigJump);
    }
}

// ---- blows ----------------------------------------------------------------

void SodierView::LaunchBlow() {
    isAttack_ = true;
    // The blow stores its own victim, so a later change of targetGO_ does not redirect it. The
    // frame number lets ResolveBlows leave the full wind-up to a blow launched in the current
    // frame.
    pendingBlows_.push_back({targetGO_, ATTACK_TIME, ink::Time::frameCount()});
}

// Runs at the end of every update of the soldier; a blow lands once its
// wind-up has passed in scaled time, so the next one starts on the following
// frame (one blow a second and a frame).
void SodierView::ResolveBlows(float dt) {
    // Waiting blows are packed to the front while the loop runs. With dt 0.02, older blows with
    // 0.20, 0.01 and 0.50 left become 0.18 and 0.48, the middle one lands, and kept ends at 2.
    if (pendingBlows_.empty()) return;
    const int64_t frame = ink::Time::frameCount();
    auto keep = shared_from_this();  // a landing blow may take this soldier out
    size_t kept = 0;
    for (size_t i = 0; i < pendingBlows_.size(); ++i) {
        // A copy, not a reference: a landing blow sends messages, whose handlers may queue another
        // blow and make the vector reallocate. The loop reads size() afresh, so such a new blow is
        // visited and kept too.
        PendingBlow blow = pendingBlows_[i];
        if (blow.launchFrame != frame) blow.timeLeft -= dt;
        if (blow.timeLeft > 0) {
            pendingBlows_[kept++] = blow;
            continue;
        }
        ResolveBlow(blow.victim);
        // Clear has emptied the list by then, so the resize below would fill it with blank entries
        // instead of shortening it.
        if (cleared_) {
            pendingBlows_.clear();
            return;
        }
    }
    pendingBlows_.resize(kept);
}

// Conditions are tested on landing, not at launch: the victim may have fallen during the wind-up,
// or the soldier may have left Attack. A blow that fails the test has no effect.
void SodierView::ResolveBlow(const ink::Ref<ink::GameObject>& victim) {
    ink::GameObject* v = victim.get();
    if (!IsLiveTarget(v, targetBody_) || state_ != SoldierState::Attack || IsDown) return;
    if (v->CompareTag("Enemy")) {
        // Read before EnemyDown is sent, because its handlers may move or remove the victim; the
        // blood effect needs the place where it was hit.
        const ink::Vec3 at = v->transform().position();
        Send::SendMsg(SendType::EnemyDown, {MsgArg{victim}, MsgArg{itemGO_}});
        if (ink::GameObject* fx = PlayFxProxy::Instance().PlayFx("Blood-Red", at + ink::Vec3{0, 1, 0}, kBloodTime))
            fx->transform().SetRotation(ink::math::LookRotation(at - Position()));
    } else if (v->CompareTag("Door")) {
        Send::SendMsg(SendType::HitDoor, {MsgArg{DAMAGE}});
    }
    isAttack_ = false;
}

// ---- contacts -------------------------------------------------------------

void SodierView::OnTriggerEnter(ink::Collider& other) {
    if (cleared_) return;
    ink::GameObject& go = OwnerOf(other);
    if (go.CompareTag("Enemy") && &go == targetGO_.get()) {
        if (state_ != SoldierState::Attack) SwitchState(SoldierState::Attack);
        return;
    }
    // Pickups count in the None state alone, so a soldier already sent into battle runs past them.
    // The one that touches a pickup sends the message for the whole army and returns the object to
    // the pool, which takes it away from the others.
    if (state_ == SoldierState::None) {
        const std::string& tag = go.tag();
        bool pickup = true;
        if (tag == "Coin") {
            Send::SendMsg(SendType::AddGold, {MsgArg{1}});
            PlayFxProxy::Instance().PlayFx("Fx_GiftBox", go.transform().position(), kGiftFxTime);
        } else if (tag == "Multiplication") {
            Send::SendMsg(SendType::ToDouble);
        } else if (tag == "Halve") {
            Send::SendMsg(SendType::ToHalve);
        } else if (tag == "Plus5") {
            Send::SendMsg(SendType::Plus, {MsgArg{5}, MsgArg{Position()}});
        } else if (tag == "Plus10") {
            Send::SendMsg(SendType::Plus, {MsgArg{10}, MsgArg{Position()}});
        } else if (tag == "Subtract10") {
            Send::SendMsg(SendType::Subtract, {MsgArg{10}});
        } else {
            pickup = false;
        }
        if (pickup) {
            SceneObjectPool::Instance()->CollectObject(&go);
            return;
        }
    }
    // The message goes over the bus to the soldiers registered there, so the first one to touch
    // the trigger sets the whole army searching, not just itself.
    if (go.CompareTag("Phase") && state_ == SoldierState::MoveToNextPhase)
        Send::SendMsg(SendType::ChangeSoldierState, {MsgArg{MakeEnumArg(SoldierState::SearchEnemy)}});
}

void SodierView::OnTriggerStay(ink::Collider& other) {
    if (cleared_) return;
    ink::GameObject& go = OwnerOf(other);
    // Most stays are with others than the target: that is told without
    // reading the other's tag.
    if (&go != targetGO_.get()) return;
    const bool door = go.CompareTag("Door");
    if (!door && !go.CompareTag("Enemy")) return;
    if (ink::GameObject* self = ItemGO())
        TransformHelper::LookAtTarget(go.transform().position(), self->transform(), ROTATE_SPEED);
    // Covers a target that was already inside the trigger when it was chosen, for which no new
    // enter event comes. An enemy starts the attack from any state but Attack; the door does so
    // from SearchDoor alone.
    if (state_ != SoldierState::Attack && (!door || state_ == SoldierState::SearchDoor))
        SwitchState(SoldierState::Attack);
}

void SodierView::OnTriggerExit(ink::Collider& other) {
    if (cleared_) return;
    ink::GameObject& go = OwnerOf(other);
    // Leaving another object's range is ignored. Losing the current target sends the soldier back
    // to searching, where ChooseTarget decides whether to keep it.
    if ((go.CompareTag("Enemy") || go.CompareTag("Door")) && &go == targetGO_.get())
        SwitchState(SoldierState::SearchEnemy);
}

void SodierView::OnCollisionEnter(const ink::Collision& collision) {
    if (cleared_ || IsDown) return;  // one ram is one blow at the boss
    ink::Transform* hitTF = collision.transform();
    ink::GameObject* self = ItemGO();
    if (!hitTF || !self) return;
    ink::GameObject& hit = hitTF->gameObject();
    if (hit.CompareTag("Boss") && state_ == SoldierState::BigJump) {
        const ink::Vec3 here = Position();
        const ink::Vec3 bossPos = hit.transform().position();
        if (ink::GameObject* fx = PlayFxProxy::Instance().PlayFx("Blood-Red", bossPos + ink::Vec3{0, 1, 0}, kBloodTime)) {
            fx->transform().SetRotation(ink::math::LookRotation(bossPos - here));
            fx->transform().SetLocalScale(ink::Vec3{kRamBloodScale, kRamBloodScale, kRamBloodScale});
        }
        // The soldier leaves the field on the next frame, long before its
        // shrink would end; the closing smoke plays where it rammed.
        scaleTween_ = ink::Tweens::Scale(self->transform(), ink::Vec3{0, 0, 0}, kRamShrinkTime);
        CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay(
            [here] {
                // Uses the stored position and does not hold the soldier, so the smoke still plays
                // after the view has been cleared and its object has gone back to the pool.
                if (ink::GameObject* fx = PlayFxProxy::Instance().PlayFx("SmokeClouds", here, kRamSmokeTime))
                    fx->transform().SetLocalScale(ink::Vec3{kRamSmokeScale, kRamSmokeScale, kRamSmokeScale});
            },
            kRamShrinkTime));
        // SoldierDown may make the manager drop this view; the extra reference lets the method
        // finish and report HitBoss.
        auto keep = shared_from_this();
        Send::SendMsg(SendType::SoldierDown, {MsgArg{itemGO_}, MsgArg{}});
        Send::SendMsg(SendType::HitBoss);
        return;
    }
    if (hit.CompareTag("Wall") && state_ == SoldierState::HitFly) {
        const ink::Vec3 here = Position();
        // The throw now ends at the wall. With x and z made equal, the distance below is the
        // height difference alone: an end point at height 0 and a soldier at 0.5 give 0.5, above
        // 0.3, so it is removed after the delay. Within 0.3 it stays, and FlyStep can finish the
        // throw.
        flyParameters_[3].x = here.x;
        flyParameters_[3].z = here.z;
        if (ink::math::Distance(here, flyParameters_[3]) > kWallDrop) {
            CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay(
                [self = shared_from_this()] {
                    if (self->cleared_) return;
                    Send::SendMsg(SendType::ClearOneSoldier, {MsgArg{self->itemGO_}});
                },
                kWallRemoveDelay));
        }
    }
}

// ---- messages -------------------------------------------------------------

void SodierView::OnCreateOver() {
    if (cleared_) return;
    if (ink::GameObject* go = ItemGO()) {
        // The growth tween is stopped before the full scale is set, or its next step would shrink
        // the soldier again.
        if (scaleTween_) scaleTween_.Kill(false);
        go->transform().SetLocalScale(ink::Vec3{SCALE, SCALE, SCALE});
    }
    SwitchState(SoldierState::SearchEnemy);
}

// This handler and the four after it have no guard of their own, since SwitchState ignores calls
// on a cleared view.
void SodierView::OnDoorBroke() { SwitchState(SoldierState::Rob); }
void SodierView::OnCreateFinalSoldierOver() { SwitchState(SoldierState::SearchBoss); }
void SodierView::OnSoldierSearchDoor() { SwitchState(SoldierState::SearchDoor); }
void SodierView::OnChangeSoldierState(MsgArgs args) { SwitchState(ArgEnum<SoldierState>(args, 0)); }
void SodierView::OnToNextPhase() { SwitchState(SoldierState::MoveToNextPhase); }

void SodierView::OnSmashFloor() {
    if (cleared_) return;
    BossItemView* boss = Boss();
    if (!boss) return;
    const ink::Vec3 bossPos = boss->ItemGO()->transform().position();
    if (ink::GameObject* fx = PlayFxProxy::Instance().PlayFx("CartoonyBodySlam(Clone)", bossPos, kSlamFxTime)) {
        fx->transform().SetLocalEulerAngles(ink::Vec3{-90, 0, 0});
        const float r = boss->HP / BossItemView::MAX_HP;
        // The slam shrinks as the boss weakens: a share of 0.8 gives 4 * 0.8 = 3.2, and below 0.6
        // the scale stays at 2.4.
        const float s = r >= kSlamShareThreshold ? kSlamFullScale * r : kSlamSmallScale;
        fx->transform().SetLocalScale(ink::Vec3{s, s, s});
    }
    // Only soldiers near enough to the boss are thrown; the rest keep their state. A soldier in
    // the middle of its BigJump is thrown as well, which cancels the ram.
    if (ItemGO() && ink::math::Distance(Position(), bossPos) <= BOSS_REACH) SwitchState(SoldierState::HitFly);
}

// ---- the throw ------------------------------------------------------------

void SodierView::SetHitFly() {
    // Builds a level path directly away from the boss, its length in proportion to the boss's
    // remaining hit points but not below 2. The inner control points lie at thirds, which makes
    // the curve a straight line at even speed: from x = 0 to 6 they are 2 and 4. With no boss, or
    // when standing exactly on it, the direction is zero and the throw ends where it began.
    flyRate_ = 0;
    const ink::Vec3 p0 = Position();
    BossItemView* boss = Boss();
    const ink::Vec3 bossPos = boss ? boss->ItemGO()->transform().position() : p0;
    ink::Vec3 d{p0.x - bossPos.x, 0, p0.z - bossPos.z};
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    d = len > 0 ? d / len : ink::Vec3{0, 0, 0};
    const float hp = boss ? boss->HP : BossItemView::MAX_HP;
    const float s = std::max(BossItemView::HIT_FLY_DIS * hp / BossItemView::MAX_HP, kBossThrowMin);
    const ink::Vec3 p3{p0.x + d.x * s, p0.y, p0.z + d.z * s};
    flyParameters_[0] = p0;
    flyParameters_[1] = ink::Vec3{p0.x + (p3.x - p0.x) / 3, p0.y, p0.z + (p3.z - p0.z) / 3};
    flyParameters_[2] = ink::Vec3{p3.x - (p3.x - p0.x) / 3, p3.y, p3.z - (p3.z - p0.z) / 3};
    flyParameters_[3] = p3;
}

void SodierView::FlyStep() {
    ink::GameObject* go = ItemGO();
    if (!go) return;
    // The rate grows by scaled seconds, so a throw lasts about one second. It may overshoot, as in
    // 0.99 + 0.02 = 1.01; the next call then sets it to exactly 1, which puts the soldier on the
    // end point and lets the distance test below end the throw.
    if (flyRate_ >= 1)
        flyRate_ = 1;
    else
        flyRate_ += ink::Time::deltaTime();
    const auto& f = flyParameters_;
    go->transform().SetPosition(TransformHelper::BezierPoint(flyRate_, f[0], f[1], f[2], f[3]));
    if (ink::math::Distance(go->transform().position(), f[3]) < kThrowEndReach) SwitchState(SoldierState::SearchBoss);
}

// ---- robbing --------------------------------------------------------------

ink::Vec3 SodierView::RobPoint() const {
    // Without a house this is the soldier's own position, so callers need no null check. The
    // result follows the house's forward axis, so houses must face their doorstep.
    const ink::GameObject* house = targetGO_.get();
    if (!house) return Position();
    return house->transform().position() + house->transform().forward() * kRobDoorstep;
}

// Picks a random house and starts the run there. With no houses the target is null and the agent
// stays off; RobCheck then settles the robbery on the spot. The timer restarts on each entry, so
// entering Rob again gives a full new time limit.
void SodierView::SetRob() {
    const auto& houses = HouseMgr::Instance().HouseList();
    ink::GameObject* house = nullptr;
    if (!houses.empty()) house = houses[static_cast<size_t>(ink::Random::Range(0, static_cast<int>(houses.size())))].get();
    targetGO_ = house;
    robTime_ = 0;
    ink::GameObject* go = ItemGO();
    if (!go || !house) return;
    if (auto* agent = go->GetComponent<ink::NavMeshAgent>()) {
        agent->SetEnabled(true);
        agent->SetSpeed(kRobSpeed);
        agent->SetDestination(RobPoint());
    }
}

void SodierView::RobCheck() {
    ink::GameObject* house = targetGO_.get();
    if (!house) {
        // Nowhere to run to: rob on the spot so the level can still end.
        Send::SendMsg(SendType::AddGold, {MsgArg{1}});
        Send::SendMsg(SendType::SoldierDown, {MsgArg{itemGO_}, MsgArg{}});
        return;
    }
    const ink::Vec3 doorstep = RobPoint();
    robTime_ += ink::Time::deltaTime();
    const bool arrived = ink::math::Distance(Position(), doorstep) < kRobReach || robTime_ >= kRobGiveUp;
    if (!arrived || state_ != SoldierState::Rob) return;
    const ink::Transform& htf = house->transform();
    PlayFxProxy::Instance().PlayFx("Fx_GiftBox", htf.position() + htf.forward() * kGiftAhead + ink::Vec3{0, 0.3f, 0},
                                   kGiftFxTime);
    // The gold is sent first, because SoldierDown may take this soldier out of play.
    Send::SendMsg(SendType::AddGold, {MsgArg{1}});
    Send::SendMsg(SendType::SoldierDown, {MsgArg{itemGO_}, MsgArg{}});
}

// ---- ragdoll --------------------------------------------------------------

void SodierView::SetDoll(bool active, ink::GameObject* target) {
    // Animator and ragdoll are switched in opposite directions, since both would drive the same
    // bones. A non-null target marks a death by that object and runs the rest: Dead state, root
    // body removed, push on the neck.
    ink::GameObject* go = ItemGO();
    if (!go) return;
    if (anim_) anim_->SetEnabled(!active);
    ink::Ragdoll::SetActive(*go, active);
    if (!target) return;
    SwitchState(SoldierState::Dead);
    if (auto* body = go->GetComponent<ink::Rigidbody>()) ink::Destroy(body);
    rb_.reset();
    const std::vector<ink::Collider*>& colliders = RootColliders(*go);
    // As triggers, the fallen soldier's root colliders no longer block those still fighting.
    for (size_t i = 0; i < colliders.size() && i < 2; ++i) colliders[i]->SetTrigger(true);
    ink::Transform* neck = TransformHelper::FindChildByRecursion(&go->transform(), kNeck);
    if (neck && target->activeInHierarchy()) {
        if (auto* bone = neck->gameObject().GetComponent<ink::Rigidbody>()) {
            // Points from the killer to one unit above the soldier, so the body flies away and
            // upwards. It is not normalised, so distance adds force: a killer 2 units off along x
            // gives (2, 1, 0) * 5000 = (10000, 5000, 0).
            const ink::Vec3 push = (go->transform().position() + ink::Vec3{0, 1, 0}) - target->transform().position();
            bone->AddForce(push * kFlingForce, ink::ForceMode::Force);
        }
    }
}
