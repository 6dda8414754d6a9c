#pragma once
// The physics of one running game: an engine system that owns the Bullet world
// (in PhysicsImpl) and mirrors the scene's colliders, bodies and joints in it.
// Get it with Engine::Current().System<PhysicsWorld>(); components register
// themselves when they are enabled.
//
// Each fixed step (OnFixedStep, 0.02 s of scaled time), in this order:
//  1. apply what changed since the last step: colliders, bodies and joints
//     added, removed or edited; transforms moved by game code (bodies are
//     placed there; Rigidbody::MovePosition moves a kinematic body there during
//     the step instead, pushing what is in the way); forces added;
//  2. one Bullet step, then the separation of upright crowds (Rigidbody.h);
//  3. dynamic bodies write their pose to their transforms;
//  4. trigger overlaps and new solid contacts are compared with the previous
//     step's, and the events are delivered to the components of the objects
//     involved, after Bullet has returned (never from inside its callbacks).
//
// Events (the Component hooks):
//  - OnTriggerEnter on the first step a trigger and another collider overlap,
//    OnTriggerStay on every later step while they do, OnTriggerExit on the first
//    step they no longer do. Both sides hear them, each told the other collider.
//    Stays go only to components that override OnTriggerStay, and are gathered
//    only for pairs with such a component on a side when the step's events are
//    collected (one added by a handler hears stays from the next step on).
//  - OnCollisionEnter on the first step two solid colliders touch, to both sides.
//  - A pair is considered only if at least one of its colliders belongs to a
//    Rigidbody (kinematic counts): a soldier's reach sees static gates and coins,
//    two static colliders never meet. Colliders of one body never meet.
//  - Events go to the collider's object and, when the collider sits below its
//    body's object, to the body's object too; within an object, to every enabled
//    component that overrides a physics hook, in component order.
//  - A collider that is disabled, deactivated or destroyed leaves its pairs
//    silently: no exit. Enabled or activated again while overlapping, it gets an
//    enter on the next step. The same holds when its trigger flag, its layer or
//    its body changes.
//  - Within a step the trigger events come first (by pair, in the order the
//    colliders were registered), then the collision enters.
//  - Events are collected first and delivered after; a handler may destroy,
//    deactivate or move anything. An event whose receiving component or collider
//    has gone (or is disabled, or its object inactive) by the time its turn comes
//    is dropped; so is one whose other collider has gone or left play: a coin
//    collected by one soldier (deactivated) is not reported to a second one.
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/runtime/Engine.h"

namespace ink {

class Collider;
class Rigidbody;
class ConfigurableJoint;
struct RaycastHit;
struct PhysicsImpl;

class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The current engine's physics world, created on first use; nullptr when no
    // engine runs.
    static PhysicsWorld* Current();

    void OnFixedStep(float dt) override;
    // The record and per-step arrays and the pair cache give back the room a
    // larger crowd grew, now and again at the end of the next step (with the
    // allocator's free pages). Events, pairs and results stay the same.
    void ReleaseIdleMemory() override;

    bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit);

    // Figures of the last step, for tests and benchmarks.
    struct Stats {
        int bodiesInWorld = 0;
        int crowdPairs = 0;       // upright-crowd pairs within reach of each other
        int triggerPairs = 0;     // trigger overlaps (each pair once)
        int contactPairs = 0;     // touching solid collider pairs
        int eventsDelivered = 0;  // component calls
        int triggerEvents = 0;    // enters + exits of the step
    };
    const Stats& stats() const;
    // Records the world has room for (collider, body and joint slots, in use
    // or free), for tests of ReleaseIdleMemory.
    size_t RecordCapacity() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class ConfigurableJoint;
    friend struct PhysicsImpl;
    std::unique_ptr<PhysicsImpl> impl_;
};

}  // namespace ink
