/*
 * Runs one enemy as a state machine on a pooled object: wait, search, strike, die. m_Update drives
 * the searches and the attack check each frame, while trigger contacts with the current target
 * move the enemy into Attack and out again. The wake-up and the blows are delayed callbacks that
 * keep the view alive and test it again when they fire. Use SwitchState for changes of state,
 * since it keeps the animator flags in step and starts the blow; death in SetDoll writes the state
 * directly.
 */
#include "src/game/opposition/EnemyItemView.h"

#include <limits>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/time/Time.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/opposition/EnemyMgr.h"
#include "src/support/ViewMemory.h"
#include "src/support/DelayProxy.h"
#include "src/support/PlayFxProxy.h"
#include "src/support/SceneObjectPool.h"
#include "src/support/TransformHelper.h"
#include "src/support/TriggerProxy.h"
#include "src/support/Util.h"

namespace {

constexpr float kSpawnPuffTime = 0.2f;
constexpr float kSpawnPuffScale = 0.5f;
constexpr float kBloodTime = 10.0f;

ink::GameObject* FindDescendant(ink::GameObject& go, std::string_view name) {
    ink::Transform* t = TransformHelper::FindChildByRecursion(&go.transform(), name);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

const std::vector<ink::Collider*>& RootColliders(ink::GameObject& go) {
    static std::vector<ink::Collider*> out;
    out.clear();
    go.GetComponents<ink::Collider>(out);
    return out;
}

// The null test has to come first, and the body lookup comes last so that it runs only for an
// active object not tagged "Dead".
bool IsLiveTarget(const ink::GameObject* go, ink::ComponentMemo<ink::Rigidbody>& body) {
    return go && go->activeInHierarchy() && !go->CompareTag("Dead") && body.Get(go);
}

// Animator and ragdoll are switched as opposites because both would pose the same bones.
void SetCharacterDoll(ink::GameObject& go, bool active) {
    if (auto* anim = go.GetComponent<ink::Animator>()) anim->SetEnabled(!active);
    ink::Ragdoll::SetActive(go, active);
}

// Construction and Init are separate steps because Init calls shared_from_this, which works only
// once a shared_ptr owns the view.
std::shared_ptr<EnemyItemView> EnemyItemView::Create(ink::GameObject* go) {
    std::shared_ptr<EnemyItemView> view = AdoptInViewMemory(new (ViewBlock(sizeof(EnemyItemView), alignof(EnemyItemView))) EnemyItemView());
    view->Init(go);
    return view;
}

// Removes the handlers if Clear never ran; the object itself goes back to the pool only through
// Clear.
EnemyItemView::~EnemyItemView() { Detach(); }

// Besides setting up the view, this undoes what an earlier death left on the pooled object: the
// "Dead" tag, the dead material, the disabled animator, the destroyed rigid body and the collider
// switched to a trigger. A null object gives a view that is cleared from the start and has no
// handlers.
void EnemyItemView::Init(ink::GameObject* go) {
    timer_ = 0;
    itemGO_ = go;
    targetGO_.reset();
    if (!go) {
        cleared_ = true;
        return;
    }
    go->SetTag("Enemy");

    if (ink::Transform* body = go->transform().Find(BODY))
        if (auto* skin = body->gameObject().GetComponent<ink::SkinnedMeshRenderer>())
            skin->sharedMaterial = EnemyMgr::Instance().mtrEnemy();

    ink::Animator* anim = go->GetComponent<ink::Animator>();
    if (anim) anim->SetEnabled(true);
    anim_ = anim;

    triggerProxy_ = Util::AddMissingComponent<TriggerProxy>(go);
    ink::Rigidbody* rb = Util::AddMissingComponent<ink::Rigidbody>(go);
    // Height and rotation are frozen so that contacts neither lift nor topple the enemy; Move
    // turns it through the transform.
    rb->SetConstraints(ink::RigidbodyConstraints::FreezePositionY | ink::RigidbodyConstraints::FreezeRotation);
    rb_ = rb;

    const std::vector<ink::Collider*>& colliders = RootColliders(*go);
    // Death turns the first two root colliders into triggers; only the second is made solid again
    // here.
    if (colliders.size() > 1) colliders[1]->SetTrigger(false);

    // The state is None already; the call is for the animator, which may still carry flags from
    // the object's last use.
    SwitchState(EnemyState::None);

    std::shared_ptr<EnemyItemView> self = shared_from_this();
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay(
        [self] {
            if (!self->cleared_) self->SwitchState(EnemyState::SearchKing);
        },
        WAKE_TIME));

    if (ink::GameObject* fx = PlayFxProxy::Instance().PlayFx("SmokeClouds", go->transform().position(), kSpawnPuffTime))
        fx->transform().SetLocalScale(ink::Vec3(kSpawnPuffScale));

    // Without a killer this only puts the ragdoll to rest and leaves the state alone.
    SetDoll(false, nullptr);

    if (TriggerProxy* proxy = triggerProxy_.get()) {
        proxy->triggerEnter.Add<&EnemyItemView::OnTriggerEnter>(this);
        proxy->triggerStay.Add<&EnemyItemView::OnTriggerStay>(this);
        proxy->triggerExit.Add<&EnemyItemView::OnTriggerExit>(this);
    }
    Send::RegisterMsg(SendType::CreateOver, BroadcastCallBack::Of<&EnemyItemView::OnSoldierCreateOver>(this));
    // Not reached when Init returned early on a null object, so Detach then has nothing to undo.
    attached_ = true;
}

// Clear calls this and the destructor calls it again, where attached_ makes it a no-op. The proxy
// sits on the pooled object and would otherwise go on calling this view.
void EnemyItemView::Detach() {
    if (!attached_) return;
    attached_ = false;
    if (TriggerProxy* proxy = triggerProxy_.get()) {
        proxy->triggerEnter.Remove<&EnemyItemView::OnTriggerEnter>(this);
        proxy->triggerStay.Remove<&EnemyItemView::OnTriggerStay>(this);
        proxy->triggerExit.Remove<&EnemyItemView::OnTriggerExit>(this);
    }
    Send::UnregisterMsg(SendType::CreateOver, BroadcastCallBack::Of<&EnemyItemView::OnSoldierCreateOver>(this));
}

void EnemyItemView::Clear() {
    if (cleared_) return;
    cleared_ = true;
    // The handlers come off before the object is handed back, because the next enemy may use the
    // same object and proxy.
    Detach();
    if (ink::GameObject* go = itemGO_.get()) SceneObjectPool::Instance()->CollectObject(go);
}

// Entering Attack launches a blow even if the state is Attack already, so the trigger handlers
// test for it before they call this.
void EnemyItemView::SwitchState(EnemyState s) {
    if (cleared_) return;
    ink::Animator* anim = anim_.get();
    switch (s) {
        case EnemyState::None:
            if (anim) {
                anim->SetBool("Move", false);
                anim->SetBool("Attack", false);
            }
            break;
        case EnemyState::SearchSoldier:
        case EnemyState::SearchKing:
            if (anim) {
                anim->SetBool("Move", true);
                anim->SetBool("Attack", false);
            }
            break;
        case EnemyState::Attack:
            if (anim) {
                anim->SetBool("Attack", true);
                anim->SetBool("Move", false);
            }
            // The blow reads state_ only when it lands, by which time the assignment after the
            // switch has recorded Attack.
            LaunchBlow();
            break;
        case EnemyState::Dead:
            break;
    }
    state_ = s;
}

void EnemyItemView::m_Update() {
    if (cleared_ || state_ == EnemyState::Dead) return;
    // Movement is made by steps on the transform, so speed picked up from contacts is wiped before
    // it can carry the enemy off.
    if (ink::Rigidbody* rb = rb_.get()) rb->SetVelocity(ink::Vec3(0, 0, 0));
    switch (state_) {
        case EnemyState::None:
            // None is entered again when a search finds neither soldier nor king; this counter
            // then leads back to the search, as Init's delayed call fires just once.
            timer_ += ink::Time::deltaTime();
            if (timer_ >= WAKE_TIME) {
                SwitchState(EnemyState::SearchKing);
                timer_ = 0;
            }
            break;
        case EnemyState::SearchSoldier: SearchSoldier(); break;
        case EnemyState::SearchKing: SearchKing(); break;
        case EnemyState::Attack: AttackCheck(); break;
        case EnemyState::Dead: break;
    }
}

// Soldiers exist: hunt them instead (this frame's search goes on as the
// soldier search). No soldiers: walk to the king, or stand when there is none.
void EnemyItemView::SearchKing() {
    SoldierMgr& army = SoldierMgr::Instance();
    if (!army.ItemList().empty()) {
        SwitchState(EnemyState::SearchSoldier);
        SearchSoldier();
        return;
    }
    ink::GameObject* target = targetGO_.get();
    if (!target || !target->activeInHierarchy()) {
        KingItemView* king = army.KingItem();
        if (king && king->ItemGO()) {
            targetGO_ = king->ItemGO();
        } else {
            SwitchState(EnemyState::None);
            return;
        }
    }
    Move();
}

// This and SearchKing call each other, but they hand over on opposite answers to whether the
// soldier list is empty, so one frame cannot bounce between them.
void EnemyItemView::SearchSoldier() {
    if (SoldierMgr::Instance().ItemList().empty()) {
        SwitchState(EnemyState::SearchKing);
        SearchKing();
        return;
    }
    GetTarget();
    Move();
}

// Keeps a soldier target for as long as it is live, so the enemy does not waver between soldiers
// at similar distances; the king is given up as soon as there are soldiers. Otherwise the nearest
// soldier is taken: at distances 4, 2.5 and 2.5 the second one wins. Without a king view the
// target stays unchanged.
void EnemyItemView::GetTarget() {
    SoldierMgr& army = SoldierMgr::Instance();
    KingItemView* king = army.KingItem();
    if (!king) return;
    ink::GameObject* kingGO = king->ItemGO();
    ink::GameObject* current = targetGO_.get();
    if (current && current != kingGO && IsLiveTarget(current, targetBody_)) return;
    const auto& soldiers = army.ItemList();
    if (soldiers.empty()) {
        targetGO_ = kingGO;
        return;
    }
    ink::GameObject* go = itemGO_.get();
    if (!go) return;
    const ink::Vec3 pos = go->transform().position();
    ink::GameObject* best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    for (const auto& soldier : soldiers) {
        ink::GameObject* sgo = soldier ? soldier->ItemGO() : nullptr;
        if (!sgo) continue;
        const float d = ink::math::Distance(pos, sgo->transform().position());
        if (!best || d < bestDist) {  // strictly nearer: ties keep the earlier soldier
            best = sgo;
            bestDist = d;
        }
    }
    // best is null when no entry of the list has an object, and the king stands in.
    targetGO_ = best ? best : kingGO;
}

void EnemyItemView::Move() {
    ink::GameObject* target = targetGO_.get();
    ink::GameObject* go = itemGO_.get();
    if (!target || !go) return;
    ink::Transform& tf = go->transform();
    const ink::Vec3 to = target->transform().position();
    // The step follows the frame time: a frame of 0.02 s moves the enemy 0.02 units.
    TransformHelper::TurnAndStepToward(to, tf, ROTATE_SPEED, MOVE_SPEED * ink::Time::deltaTime());
}

// The target is checked each frame rather than left to the trigger exit alone, so one that dies or
// is deactivated ends the attack. After a blow has landed isAttack_ is false, and the next wind-up
// starts here.
void EnemyItemView::AttackCheck() {
    if (!IsLiveTarget(targetGO_.get(), targetBody_)) {
        SwitchState(EnemyState::SearchKing);
        return;
    }
    if (!isAttack_) LaunchBlow();
}

void EnemyItemView::LaunchBlow() {
    isAttack_ = true;
    // The victim is fixed at the start of the wind-up, so the blow falls on the one aimed at even
    // if targetGO_ changes meanwhile.
    ink::Ref<ink::GameObject> victim = targetGO_;
    std::shared_ptr<EnemyItemView> self = shared_from_this();
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay([self, victim] { self->ResolveBlow(victim); }, ATTACK_TIME));
}

// A blow that finds its victim gone, its enemy out of Attack, killed or
// cleared is dropped (isAttack stays set: the next entry into Attack winds up
// a new blow anyway).
void EnemyItemView::ResolveBlow(const ink::Ref<ink::GameObject>& victimRef) {
    // EnemyMgr sets IsDown at death, while the view lives on for the fall.
    if (cleared_ || IsDown || state_ != EnemyState::Attack) return;
    ink::GameObject* victim = victimRef.get();
    ink::GameObject* go = itemGO_.get();
    if (!IsLiveTarget(victim, targetBody_) || !go) return;
    if (victim->CompareTag("Soldier")) {
        // Read before SoldierDown is sent, since its handlers may move or deactivate the victim.
        const ink::Vec3 vpos = victim->transform().position();
        const ink::Vec3 dir = vpos - go->transform().position();
        Send::SendMsg(SendType::SoldierDown, {MsgArg{ink::Ref<ink::GameObject>(victim)}, MsgArg{itemGO_}});
        // The effect appears one unit above the victim's origin and faces along the blow. If both
        // stand on the same spot, dir is zero and gives no facing, so the effect keeps its own
        // rotation.
        if (ink::GameObject* fx = PlayFxProxy::Instance().PlayFx("Blood-blud", vpos + ink::Vec3(0, 1, 0), kBloodTime))
            if (dir != ink::Vec3(0, 0, 0)) fx->transform().SetRotation(ink::math::LookRotation(dir));
    } else if (victim->CompareTag("King")) {
        Send::SendMsg(SendType::BeHarmed, {MsgArg{DAMAGE}});
    }
    isAttack_ = false;
}

// Handles soldiers only. OnTriggerStay starts the attack on the king, and also on a soldier that
// became the target while already in contact.
void EnemyItemView::OnTriggerEnter(ink::Collider& other) {
    if (cleared_) return;
    ink::GameObject& o = other.gameObject();
    if (o.CompareTag("Soldier") && targetGO_ == &o && state_ != EnemyState::Attack) SwitchState(EnemyState::Attack);
}

void EnemyItemView::OnTriggerStay(ink::Collider& other) {
    if (cleared_) return;
    ink::GameObject& o = other.gameObject();
    // Most stays are with others than the target: that is told without
    // reading the other's tag.
    if (!(targetGO_ == &o) || !(o.CompareTag("Soldier") || o.CompareTag("King"))) return;
    // Move does not run during Attack, so the enemy is kept facing its target here.
    if (ink::GameObject* go = itemGO_.get())
        TransformHelper::LookAtTarget(o.transform().position(), go->transform(), ROTATE_SPEED);
    if (state_ != EnemyState::Attack) SwitchState(EnemyState::Attack);
}

// Only the current target's leaving counts; a blow that comes due while the enemy is searching is
// dropped.
void EnemyItemView::OnTriggerExit(ink::Collider& other) {
    if (cleared_) return;
    ink::GameObject& o = other.gameObject();
    if ((o.CompareTag("Soldier") || o.CompareTag("King")) && targetGO_ == &o) SwitchState(EnemyState::SearchKing);
}

// Forgetting the target lets the next search weigh the new soldiers too. An enemy in Attack finds
// no target at its next check and returns to searching.
void EnemyItemView::OnSoldierCreateOver() {
    if (cleared_) return;
    targetGO_.reset();
}

void EnemyItemView::SetDoll(bool active, ink::GameObject* killer) {
    if (cleared_) return;
    ink::GameObject* go = itemGO_.get();
    if (!go) return;
    SetCharacterDoll(*go, active);
    if (!killer) return;
    state_ = EnemyState::Dead;
    // Once the root body is gone, IsLiveTarget fails for this object; Init adds a new body when
    // the object is reused.
    if (ink::Rigidbody* rb = go->GetComponent<ink::Rigidbody>()) ink::Destroy(rb);
    rb_.reset();
    const std::vector<ink::Collider*>& colliders = RootColliders(*go);
    // The bound of 2 matches Init's use of the first two colliders and copes with objects that
    // have fewer.
    for (size_t i = 0; i < colliders.size() && i < 2; ++i) colliders[i]->SetTrigger(true);
    if (ink::GameObject* neck = FindDescendant(*go, NECK)) {
        // The push runs from the killer to a point one unit above the enemy, so it lifts as well
        // as throws. With the killer at the origin and the enemy at (0, 0, 2) the force is (0,
        // 5000, 10000); it grows with the distance between them.
        if (killer->activeInHierarchy())
            if (auto* neckRb = neck->GetComponent<ink::Rigidbody>())
                neckRb->AddForce(((go->transform().position() + ink::Vec3(0, 1, 0)) - killer->transform().position()) *
                                     FLING_FORCE,
                                 ink::ForceMode::Force);
    }
}
