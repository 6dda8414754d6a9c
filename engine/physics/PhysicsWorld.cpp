#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <functional>

#include "engine/core/Memory.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsImpl.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {

// The lowest free slot, or a new one at the end starting at generation `floor`.
template <class T>
int TakeSlot(std::vector<T>& slots, std::vector<int>& free, uint32_t floor) {
    if (!free.empty()) {
        std::pop_heap(free.begin(), free.end(), std::greater<>{});
        int i = free.back();
        free.pop_back();
        return i;
    }
    slots.emplace_back();
    slots.back().generation = floor;
    return static_cast<int>(slots.size()) - 1;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const bool aFixed = a->isStaticOrKinematicObject(), bFixed = b->isStaticOrKinematicObject();
    if (aFixed && bFixed) return false;
    if ((a->getUserIndex3() & kPlanarFlag) && (b->getUserIndex3() & kPlanarFlag)) return false;
    // An upright-crowd body cannot be moved vertically, so what lies wholly below
    // its lowest point (the floor it stands on) could only cost contacts. The
    // tolerance covers Bullet's margins and contact threshold on both sides.
    constexpr btScalar kBelow = 0.1f;
    if ((a->getUserIndex3() & kPlanarFlag) && bFixed && p0->m_aabbMin.y() >= p1->m_aabbMax.y() - kBelow) return false;
    if ((b->getUserIndex3() & kPlanarFlag) && aFixed && p1->m_aabbMin.y() >= p0->m_aabbMax.y() - kBelow) return false;
    // A standing body and the floor holding it up (Standing.cpp).
    if ((a->getUserIndex3() & kStandingFlag) && b->getUserIndex2() == kStaticCollider &&
        impl->StandsOn(a->getUserIndex(), b->getUserIndex()))
        return false;
    if ((b->getUserIndex3() & kStandingFlag) && a->getUserIndex2() == kStaticCollider &&
        impl->StandsOn(b->getUserIndex(), a->getUserIndex()))
        return false;
    return true;
}

PhysicsImpl::PhysicsImpl(PhysicsWorld& o)
    : owner(o), dispatcher(&config, *this), world(&dispatcher, &broadphase, &solver, &config, *this) {
    BulletMemory::Install();
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    broadphase.setPairedElsewhere(kPlanarFlag);
    groundContacts = RegisterGroundContacts(dispatcher, groundSolver);
    // Only active objects get their bounds refreshed by Bullet; static colliders
    // moved by game code are refreshed here when they move.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(ToBt(Physics::gravity()));
    world.getSolverInfo().m_numIterations = Physics::solverIterations();
    world.jointIterations = Physics::jointSolverIterations();
    seenSettings = Physics::settingsVersion();
}

PhysicsImpl::~PhysicsImpl() {
    for (auto& j : joints) {
        RemoveJointFromWorld(j);
        if (j.joint) {
            j.joint->world_ = nullptr;
            j.joint->proxy_ = -1;
        }
    }
    for (auto& b : bodies) {
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
        if (b.rb) {
            b.rb->world_ = nullptr;
            b.rb->proxy_ = -1;
        }
    }
    for (auto& c : colliders) {
        if (c.staticObject) world.removeCollisionObject(c.staticObject.get());
        if (c.collider) {
            c.collider->world_ = nullptr;
            c.collider->proxy_ = -1;
        }
    }
}

// ---- registration ----

int PhysicsImpl::AddCollider(Collider& c) {
    const int i = TakeSlot(colliders, freeColliders, colliderGenerationFloor);
    if (hot.size() < colliders.size()) hot.resize(colliders.size());
    ColliderRec& r = colliders[static_cast<size_t>(i)];
    hot[static_cast<size_t>(i)].generation = r.generation;
    r.collider = &c;
    r.dirty = false;
    MarkCollider(i);
    staticListDirty = true;
    return i;
}

void PhysicsImpl::RemoveCollider(int i) {
    if (i < 0) return;
    ColliderRec& r = colliders[static_cast<size_t>(i)];
    if (!r.collider) return;
    if (r.body >= 0) {
        BodyRec& b = bodies[static_cast<size_t>(r.body)];
        auto it = std::find(b.colliders.begin(), b.colliders.end(), i);
        if (it != b.colliders.end()) b.colliders.erase(it);
        // The body's compound may still point at this shape until it is rebuilt,
        // so the shape lives on in the record until the slot is reused.
        MarkBody(r.body);
    }
    if (r.staticObject) {
        world.removeCollisionObject(r.staticObject.get());
        r.staticObject.reset();
    }
    if (r.leaf) {
        trees[static_cast<size_t>(r.tree)].remove(r.leaf);
        r.leaf = nullptr;
        r.tree = -1;
    }
    r.collider = nullptr;
    r.body = -1;
    ++r.generation;
    hot[static_cast<size_t>(i)].generation = r.generation;
    staticListDirty = true;
    pendingFreeColliders.push_back(i);
}

void PhysicsImpl::MarkCollider(int i) {
    if (i < 0) return;
    ColliderRec& r = colliders[static_cast<size_t>(i)];
    if (!r.collider || r.dirty) return;
    r.dirty = true;
    dirtyColliders.push_back(i);
}

int PhysicsImpl::AddBody(Rigidbody& rb) {
    const size_t slots = bodies.size();
    const int i = TakeSlot(bodies, freeBodies, bodyGenerationFloor);
    BodyRec& r = bodies[static_cast<size_t>(i)];
    if (bodies.size() > slots) {
        // A new slot gets room for a ragdoll bone's lists (its collider, its own
        // joint and its children's); freed slots keep theirs for the next body,
        // so the fallen and new fighters of a battle do not allocate.
        constexpr size_t kRoom = 4;
        r.colliders.reserve(kRoom);
        r.solids.reserve(kRoom);
        r.joints.reserve(kRoom);
    }
    r.rb = &rb;
    r.dirty = false;
    MarkBody(i);
    // Colliders below it may belong to it now.
    scratchColliders.clear();
    rb.gameObject().GetComponentsInChildren<Collider>(scratchColliders);
    for (Collider* c : scratchColliders)
        if (c->world_ == &owner) MarkCollider(c->proxy_);
    return i;
}

void PhysicsImpl::RemoveBody(int i) {
    if (i < 0) return;
    BodyRec& r = bodies[static_cast<size_t>(i)];
    if (!r.rb) return;
    for (int j : r.joints) {
        JointRec& jr = joints[static_cast<size_t>(j)];
        RemoveJointFromWorld(jr);
        if (jr.bodyA == i) jr.bodyA = -1;
        if (jr.bodyB == i) jr.bodyB = -1;
        MarkJoint(j);
    }
    r.joints.clear();
    RemoveBodyFromWorld(r);
    for (int c : r.colliders) {
        ColliderRec& cr = colliders[static_cast<size_t>(c)];
        cr.body = -1;
        cr.compoundChild = -1;
        ++cr.generation;  // its pairs end silently; it starts over as static or on another body
        hot[static_cast<size_t>(c)].generation = cr.generation;
        MarkCollider(c);
    }
    r.colliders.clear();
    r.solids.clear();
    r.body.reset();
    r.compound.reset();
    r.rb = nullptr;
    r.tracked = false;
    r.pending = false;
    ++r.generation;
    NoteListing(i);
    pendingFreeBodies.push_back(i);
}

void PhysicsImpl::MarkBody(int i) {
    if (i < 0) return;
    BodyRec& r = bodies[static_cast<size_t>(i)];
    if (!r.rb || r.dirty) return;
    r.dirty = true;
    dirtyBodies.push_back(i);
}

int PhysicsImpl::AddJoint(ConfigurableJoint& j) {
    const int i = TakeSlot(joints, freeJoints, jointGenerationFloor);
    JointRec& r = joints[static_cast<size_t>(i)];
    r.joint = &j;
    r.dirty = false;
    MarkJoint(i);
    return i;
}

void PhysicsImpl::RemoveJoint(int i) {
    if (i < 0) return;
    JointRec& r = joints[static_cast<size_t>(i)];
    if (!r.joint) return;
    RemoveJointFromWorld(r);
    for (int b : {r.bodyA, r.bodyB}) {
        if (b < 0) continue;
        BodyRec& br = bodies[static_cast<size_t>(b)];
        auto it = std::find(br.joints.begin(), br.joints.end(), i);
        if (it != br.joints.end()) br.joints.erase(it);
        MarkBody(b);  // its place in the world may have depended on the joint
    }
    r.bodyA = r.bodyB = -1;
    r.joint = nullptr;
    ++r.generation;
    pendingFreeJoints.push_back(i);
}

void PhysicsImpl::MarkJoint(int i) {
    if (i < 0) return;
    JointRec& r = joints[static_cast<size_t>(i)];
    if (!r.joint || r.dirty) return;
    r.dirty = true;
    dirtyJoints.push_back(i);
}

// ---- the system ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsImpl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->System<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::OnFixedStep(float dt) {
    impl_->Step(dt);
    if (impl_->releaseRequested) {
        impl_->releaseRequested = false;
        impl_->ReleaseIdleMemory();
        ReturnFreeMemory();
    }
}

void PhysicsWorld::ReleaseIdleMemory() {
    // Now, and again after the next step, once the slots freed by the last
    // removals can be reused (and so cut).
    if (!impl_->stepping) impl_->ReleaseIdleMemory();
    impl_->releaseRequested = true;
}

const PhysicsWorld::Stats& PhysicsWorld::stats() const { return impl_->stats; }

size_t PhysicsWorld::RecordCapacity() const {
    return impl_->colliders.capacity() + impl_->bodies.capacity() + impl_->joints.capacity();
}

}  // namespace ink
