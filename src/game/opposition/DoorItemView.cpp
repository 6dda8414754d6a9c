/*
 * Wears the door down blow by blow and bursts it when its hit points run out. HitDoor messages
 * reach OnHitDoor, which subtracts the damage and, at 0 or below, sends DoorBroke and runs
 * DoorExplore. That swaps the intact door for its sibling pieces, throws them outward and tells
 * the rest of the game. The handler stays registered from Create until Clear, or until the
 * destructor when Clear never ran; cleared_ keeps it from being removed twice.
 */
#include "src/game/opposition/DoorItemView.h"

#include <string>

#include "engine/physics/Rigidbody.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/Send.h"
#include "src/game/level/LevelMgr.h"
#include "src/support/DelayProxy.h"
#include "src/support/PlayFxProxy.h"

namespace {
constexpr float kBurstFxTime = 1.0f;
constexpr float kBurstFxScale = 2.0f;

bool LevelIsOver() {
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    return level && level->IsOver;
}
}  // namespace

std::shared_ptr<DoorItemView> DoorItemView::Create(ink::GameObject* go) {
    std::shared_ptr<DoorItemView> view(new DoorItemView());
    view->itemGO_ = go;
    view->HP = MAX_HP;
    // The registration is built on a raw pointer, so it has to be removed before the view dies.
    Send::RegisterMsg(SendType::HitDoor, BroadcastCallBack::Of<&DoorItemView::OnHitDoor>(view.get()));
    return view;
}

DoorItemView::~DoorItemView() {
    if (!cleared_) Send::UnregisterMsg(SendType::HitDoor, BroadcastCallBack::Of<&DoorItemView::OnHitDoor>(this));
}

void DoorItemView::Clear() {
    if (cleared_) return;
    cleared_ = true;
    Send::UnregisterMsg(SendType::HitDoor, BroadcastCallBack::Of<&DoorItemView::OnHitDoor>(this));
    if (ink::GameObject* go = itemGO_.get()) ink::Destroy(go);
}

void DoorItemView::OnHitDoor(MsgArgs args) {
    if (cleared_ || LevelIsOver()) return;
    // With 6 hit points and blows of 1, the sixth blow reaches 0 and bursts the door; a larger
    // blow that overshoots counts the same.
    HP -= ArgFloat(args, 0);
    if (HP <= 0) {
        Send::SendMsg(SendType::DoorBroke);
        DoorExplore();
    }
}

void DoorItemView::DoorExplore() {
    ink::GameObject* door = itemGO_.get();
    if (cleared_ || !door) return;
    // The view must outlive the posts below: DoorExplored drops it from the manager.
    std::shared_ptr<DoorItemView> self = shared_from_this();
    const ink::Vec3 doorPos = door->transform().position();
    ink::GameObject* pieces = nullptr;
    if (ink::Transform* parent = door->transform().parent())
        if (ink::Transform* t = parent->Find(door->name() + PIECES_SUFFIX)) pieces = &t->gameObject();

    door->SetActive(false);
    if (pieces) pieces->SetActive(true);
    if (ink::GameObject* fx = PlayFxProxy::Instance().PlayFx("Fx_Exploresion", doorPos, kBurstFxTime))
        fx->transform().SetLocalScale(ink::Vec3(kBurstFxScale));
    if (pieces) {
        for (ink::Transform* piece : pieces->transform().children())
            if (auto* rb = piece->gameObject().GetComponent<ink::Rigidbody>())
                rb->AddExplosionForce(EXPLOSION_FORCE, doorPos, EXPLOSION_RADIUS, 0, ink::ForceMode::Force);
    }

    // The manager answers this by clearing the view, which destroys the door, so the code below
    // uses only the pieces.
    Send::SendMsg(SendType::DoorExplored);
    Send::SendMsg(SendType::KingExplored);
    Send::SendMsg(SendType::CameraMove);
    Send::SendMsg(SendType::HideUI);

    if (pieces) {
        // The pieces may be destroyed during the wait, so the callback asks the Ref again.
        ink::Ref<ink::GameObject> ref(pieces);
        CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay(
            [ref] {
                if (ink::GameObject* go = ref.get()) go->SetActive(false);
            },
            PIECES_TIME));
    }
}
