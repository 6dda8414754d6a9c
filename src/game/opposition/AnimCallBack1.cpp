/*
 * Passes the boss's animation events on to the message bus and the animator, and registers both
 * component types together with the event names that clips call.
 */
#include "src/game/opposition/AnimCallBack1.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/resources/ComponentRegistry.h"
#include "src/framework/Send.h"
#include "src/game/opposition/AnimCallBack.h"

void AnimCallBack1::OnSmashFloor() { Send::SendMsg(SendType::SmashFloor); }

void AnimCallBack1::OnSmashFloorOver() {
    // Lowers the flag that BossItemView raises for each smash; without an animator on the object
    // it does nothing.
    if (auto* anim = gameObject().GetComponent<ink::Animator>()) anim->SetBool("SmashFloor", false);
}

void RegisterOppositionComponents() {
    ink::ComponentRegistry::Register<AnimCallBack1>(AnimCallBack1::kClassName);
    ink::ComponentRegistry::Register<AnimCallBack>(AnimCallBack::kClassName);
    ink::AnimationEvents::Register<AnimCallBack1>("OnSmashFloor", &AnimCallBack1::OnSmashFloor);
    ink::AnimationEvents::Register<AnimCallBack1>("OnSmashFloorOver", &AnimCallBack1::OnSmashFloorOver);
}
