// Bringing the Bullet world in line with the components: what was added,
// removed or changed since the last step is rebuilt here, at the start of the
// step (or before a query), never in the middle of one.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/CountingSort.h"
#include "engine/physics/detail/PhysicsImpl.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {

// Leaves of moving colliders are padded so that a crowd walking a few
// centimetres a step re-inserts its leaves only every few steps.
constexpr btScalar kMovingLeafMargin = 0.05f;

// The result serves as a weight when solids are averaged into a centre. A capsule is a sphere plus
// the cylinder between its caps: radius 1 and half height 1 give 4.18879 + 6.28319 = 10.47198. An
// unknown kind weighs 1.
float Volume(const ScaledShape& g) {
    switch (g.kind) {
        case ColliderShape::Kind::Box:
            return 8 * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z;
        case ColliderShape::Kind::Sphere:
            return 4.18879f * g.radius * g.radius * g.radius;
        case ColliderShape::Kind::Capsule:
            return 4.18879f * g.radius * g.radius * g.radius + 6.28319f * g.radius * g.radius * g.halfHeight;
    }
    return 1;
}

// Gives 0 for a frozen axis and 1 for a free one, to be multiplied into velocities: with only y
// frozen the factor is (1, 0, 1).
btVector3 Factor(int constraints, int x, int y, int z) {
    return btVector3((constraints & x) ? 0 : 1, (constraints & y) ? 0 : 1, (constraints & z) ? 0 : 1);
}

// Two rows are enough, because in a rotation they determine the third. The bounds apply to squared
// lengths, so 1e-12 allows an offset of one millionth of a unit.
bool NearlyIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && t.getBasis().getRow(0).distance2(btVector3(1, 0, 0)) < 1e-10f &&
           t.getBasis().getRow(1).distance2(btVector3(0, 1, 0)) < 1e-10f;
}

// A slot taken again keeps the room its lists had, so bodies that come and go
// (a battle's fallen and new fighters) do not allocate.
void KeepLists(BodyRec& from, BodyRec& to) {
    // After the clear, the swap hands the old list's room to the fresh record and leaves the old
    // one with the fresh record's empty list.
    auto keep = [](std::vector<int>& a, std::vector<int>& b) {
        a.clear();
        a.swap(b);
    };
    keep(from.colliders, to.colliders);
    keep(from.solids, to.solids);
    keep(from.joints, to.joints);
}
// Other record types have no lists to keep. For a BodyRec the plain overload above wins over this
// template.
template <class Rec>
void KeepLists(Rec&, Rec&) {}

// Resets each pending slot to a fresh record and offers it for reuse. Only the generation carries
// over, one higher, so a pair noted at generation 4 does not match the slot's next user at 5.
template <class Rec>
void ReleaseSlots(std::vector<Rec>& slots, std::vector<int>& pending, std::vector<int>& free) {
    for (int i : pending) {
        Rec& r = slots[static_cast<size_t>(i)];
        const uint32_t g = r.generation;
        Rec fresh;
        KeepLists(r, fresh);
        r = std::move(fresh);
        r.generation = g + 1;
        free.push_back(i);
        // The comparison makes this a min-heap, with the lowest free index at the front. Whatever
        // takes a slot must pop it with the same comparison.
        std::push_heap(free.begin(), free.end(), std::greater<>{});
    }
    pending.clear();
}

// A root has depth 0, its child 1. Sorting by this puts every parent before its children.
int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

btTransform PhysicsImpl::ObjectPose(const Transform& t) const {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// The centre goes through the full transform, scale included, while the rotation is taken alone,
// since the pose itself carries no scale.
btTransform PhysicsImpl::ColliderPose(const Collider& c) const {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center())));
}

// The nearest suitable Rigidbody wins, starting at the collider's own object. One that belongs to
// another world or has no record is passed over and the search goes on upwards. A result of -1
// makes the collider static.
int PhysicsImpl::FindBodyFor(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        auto* rb = t->gameObject().GetComponent<Rigidbody>();
        if (rb && rb->world_ == &owner && rb->proxy_ >= 0) return rb->proxy_;
    }
    return -1;
}

// A body stands in the groups of all its solids: layers 0 and 3 give 1 | 8 = 9. Without solids its
// object's layer is used, so the group is never empty.
int PhysicsImpl::BodyGroup(const BodyRec& b) const {
    unsigned group = 0;
    for (int c : b.solids) group |= 1u << colliders[static_cast<size_t>(c)].layer;
    if (!group) group = 1u << b.rb->gameObject().layer();
    return static_cast<int>(group);
}

// Refreshes what queries read about a collider: the compact hot record and the leaf in the tree
// that its layer, trigger state and body select. The record's shape and world pose must be up to
// date before the call.
void PhysicsImpl::UpdateColliderLeaf(int i) {
    ColliderRec& r = colliders[static_cast<size_t>(i)];
    const int tree = TreeIndex(r.layer, r.trigger, r.body >= 0);
    btVector3 mn, mx;
    ShapeAabb(r, mn, mx);
    ColliderHot& h = hot[static_cast<size_t>(i)];
    h.round = r.geom.kind != ColliderShape::Kind::Box;
    if (h.round) ShapeSegment(r, r.seg0, r.seg1);
    h.seg0 = r.seg0;
    h.seg1 = r.seg1;
    h.radius = r.geom.radius;
    h.body = r.body;
    btDbvtVolume volume = btDbvtVolume::FromMM(mn, mx);
    // A leaf belongs to the tree it was inserted in, so a change of tree means removing it there,
    // with the old index, before inserting it anew.
    if (r.leaf && r.tree != tree) {
        trees[static_cast<size_t>(r.tree)].remove(r.leaf);
        r.leaf = nullptr;
    }
    if (!r.leaf) {
        // The leaf carries the collider's index instead of a pointer, so it stays valid when the
        // record array grows and moves.
        r.leaf = trees[static_cast<size_t>(tree)].insert(volume, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        r.tree = tree;
    } else if (r.body >= 0) {
        // With a margin, Bullet leaves the leaf alone while it still contains the new bounds, and
        // pads it when it has to be inserted again.
        trees[static_cast<size_t>(tree)].update(r.leaf, volume, kMovingLeafMargin);
    } else {
        trees[static_cast<size_t>(tree)].update(r.leaf, volume);
    }
}

// Brings one collider's record in line with its component: first its role (body, trigger, layer),
// then its shape and pose, then its static Bullet object and its leaf. Bodies affected are only
// marked here; ResolveDirty rebuilds them afterwards.
void PhysicsImpl::ResolveCollider(int i) {
    ColliderRec& r = colliders[static_cast<size_t>(i)];
    r.dirty = false;
    if (!r.collider) return;
    Collider& c = *r.collider;
    const Transform& t = c.transform();

    const int body = FindBodyFor(c);
    const bool trigger = c.isTrigger();
    const int layer = c.gameObject().layer();
    if (body != r.body || trigger != r.trigger || layer != r.layer) {
        // The old body loses a shape, so it drops the index and is marked. If only the trigger
        // state or layer changed, the body's list already holds the collider, and adding it again
        // would list it twice.
        if (r.body >= 0 && body != r.body) {
            BodyRec& old = bodies[static_cast<size_t>(r.body)];
            auto it = std::find(old.colliders.begin(), old.colliders.end(), i);
            if (it != old.colliders.end()) old.colliders.erase(it);
            MarkBody(r.body);
        }
        if (body >= 0 && body != r.body) bodies[static_cast<size_t>(body)].colliders.push_back(i);
        ++r.generation;  // a new role: its pairs start over
        r.body = body;
        r.trigger = trigger;
        r.layer = layer;
        r.compoundChild = -1;
    }
    // The shape is made again below, so the body has to take it up, and perhaps a new mass centre,
    // even when the role stayed the same.
    if (r.body >= 0) MarkBody(r.body);
    ColliderHot& h = hot[static_cast<size_t>(i)];
    h.colliderId = c.id();
    h.bodyId = r.body >= 0 ? bodies[static_cast<size_t>(r.body)].rb->id() : ObjectId{};
    h.bodyElsewhere = r.body >= 0 && &bodies[static_cast<size_t>(r.body)].rb->gameObject() != &c.gameObject();
    h.generation = r.generation;

    r.scale = t.lossyScale();
    const ColliderShape desc = c.shape();
    r.geom = ScaleShape(desc, r.scale);
    MakeBulletShape(r.geom, r.shape);
    r.world = ColliderPose(c);
    // Records which state of the transform the pose was taken from, so that a later move can be
    // told by comparing versions.
    r.seenVersion = t.version();

    // Only a solid collider without a body gets a Bullet object of its own. An existing one is
    // taken out and added again, because its group and mask are given to the world at that moment.
    if (r.body < 0 && !r.trigger) {
        if (r.staticObject) world.removeCollisionObject(r.staticObject.get());
        else r.staticObject = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *r.staticObject;
        o.setCollisionShape(r.shape.get());
        o.setWorldTransform(r.world);
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o.setUserIndex(i);
        o.setUserIndex2(kStaticCollider);
        o.setUserIndex3(0);
        world.addCollisionObject(&o, static_cast<int>(1u << r.layer), Physics::CollisionMask(r.layer));
    } else if (r.staticObject) {
        // The collider has become a trigger or joined a body. The world holds a plain pointer, so
        // the object must leave it before being destroyed.
        world.removeCollisionObject(r.staticObject.get());
        r.staticObject.reset();
    }
    UpdateColliderLeaf(i);
    staticListDirty = true;
}

// The index is worked out from the record's address, so the argument must be an element of joints
// and not a copy. The constraint leaves the world before it is destroyed. Calling this for a joint
// already out does no harm.
void PhysicsImpl::RemoveJointFromWorld(JointRec& j) {
    if (j.doll >= 0) dolls.RemoveJoint(*this, static_cast<int>(&j - joints.data()));
    if (j.inWorld) world.removeConstraint(j.constraint.get());
    j.inWorld = false;
    j.constraint.reset();
}

void PhysicsImpl::RemoveBodyFromWorld(BodyRec& b) {
    if (b.doll >= 0) dolls.RemoveBone(*this, static_cast<int>(&b - bodies.data()));
    if (!b.inWorld) return;
    // Bullet's velocities are saved to the component before the body leaves, so a body rebuilt in
    // mid-flight goes on at the speed it had.
    if (b.dynamic && b.rb) {
        b.rb->velocity_ = FromBt(b.body->getLinearVelocity());
        b.rb->angularVelocity_ = FromBt(b.body->getAngularVelocity());
    }
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
    b.floor = -1;
    // The lists depend on inWorld, so leaving the world must be noted for them.
    NoteListing(static_cast<int>(&b - bodies.data()));
}

// Takes the body out of its simulation, works out its solids, frame, shape and settings again, and
// puts it back with the velocity it had. It ends early for a body with nothing to simulate and for
// a ragdoll bone, so state that these share has to be set before those exits.
void PhysicsImpl::RebuildBody(int i) {
    BodyRec& r = bodies[static_cast<size_t>(i)];
    r.dirty = false;
    if (!r.rb) return;
    Rigidbody& rb = *r.rb;
    r.transform = &rb.transform();
    const Transform& t = rb.transform();

    // Constraints refer to the Bullet body, so they go before it does. Marking the joints has them
    // made again against the new frame, since a changed mass centre would shift their anchors.
    for (int j : r.joints) {
        RemoveJointFromWorld(joints[static_cast<size_t>(j)]);
        MarkJoint(j);
    }
    RemoveBodyFromWorld(r);

    r.solids.clear();
    bool hasTriggers = false;
    for (int c : r.colliders) {
        ColliderRec& cr = colliders[static_cast<size_t>(c)];
        if (!cr.collider) continue;
        cr.world = ColliderPose(*cr.collider);  // the transforms may have moved since the last step
        if (cr.trigger) hasTriggers = true;
        else r.solids.push_back(c);
    }
    r.dynamic = !rb.isKinematic();
    // A falling ragdoll bone is simulated apart from Bullet (RagdollSim.h);
    // triggers on it do not follow it.
    const bool doll = r.dynamic && rb.ragdollBone_;
    // A kinematic body without solids must still be in the world when a joint ties a dynamic body
    // to it, as the constraint needs both bodies there.
    bool jointToDynamic = false;
    for (int j : r.joints) {
        const JointRec& jr = joints[static_cast<size_t>(j)];
        const int other = jr.bodyA == i ? jr.bodyB : jr.bodyA;
        const Rigidbody* o = other >= 0 ? bodies[static_cast<size_t>(other)].rb : nullptr;
        if (o && !o->isKinematic() && !o->ragdollBone_) jointToDynamic = true;
    }
    const bool inWorld = !doll && (r.dynamic || !r.solids.empty() || jointToDynamic);
    // A kinematic body with triggers only is followed, so that they move with it, but takes no
    // place in the Bullet world.
    r.tracked = inWorld || (hasTriggers && !doll);
    NoteListing(i);
    if (!r.tracked && !doll) {
        // A resting ragdoll bone: nothing to simulate, nothing to follow.
        r.planar = false;
        r.standable = false;
        r.moved = false;
        return;
    }

    // The body's frame: the object's placement (without scale) moved to the
    // volume-weighted centre of its solid colliders, so it turns about its mass.
    const btTransform pose = ObjectPose(t);
    // Centres are averaged in the object's frame, weighted by volume: a volume of 3 at x = 0 and
    // one of 1 at x = 4 give x = 1. With no solids the total is 0 and the centre stays at the
    // object's origin.
    const btTransform poseInv = pose.inverse();
    btVector3 centre(0, 0, 0);
    float total = 0;
    for (int c : r.solids) {
        const ColliderRec& cr = colliders[static_cast<size_t>(c)];
        const float v = Volume(cr.geom);
        centre += (poseInv * cr.world.getOrigin()) * v;
        total += v;
    }
    if (total > 0) centre /= total;
    r.com = btTransform(btQuaternion::getIdentity(), centre);
    const btTransform bodyPose = pose * r.com;
    const btTransform bodyInv = bodyPose.inverse();
    // Triggers get their local pose too, as they follow the body although they add nothing to its
    // centre or shape.
    for (int c : r.colliders) {
        ColliderRec& cr = colliders[static_cast<size_t>(c)];
        cr.local = bodyInv * cr.world;
        cr.compoundChild = -1;
    }

    btCollisionShape* shape = &emptyShape;
    r.compound.reset();
    // A lone solid already has the body's origin at its centre, so it can serve directly unless it
    // is turned against the object. In that case a compound with one child carries the turn.
    if (r.solids.size() == 1 && NearlyIdentity(colliders[static_cast<size_t>(r.solids[0])].local)) {
        shape = colliders[static_cast<size_t>(r.solids[0])].shape.get();
    } else if (!r.solids.empty()) {
        r.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(r.solids.size()));
        for (size_t k = 0; k < r.solids.size(); ++k) {
            ColliderRec& cr = colliders[static_cast<size_t>(r.solids[k])];
            r.compound->addChildShape(cr.local, cr.shape.get());
            // The child's number lets the collider be matched to its part of the compound.
            cr.compoundChild = static_cast<int>(k);
        }
        shape = r.compound.get();
    }

    // Zero mass tells Bullet that forces do not move the body. The empty shape keeps zero inertia,
    // which Bullet turns into zero inverse inertia, so such a body does not turn under torque.
    const float mass = r.dynamic ? rb.mass() : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (r.dynamic && shape != &emptyShape) shape->calculateLocalInertia(mass, inertia);
    // A falling bone is handed over here, before any Bullet body is made or changed. It needs the
    // inertia computed above, and its inverse mass, scale, layer and depth are filled in before
    // the call.
    if (doll) {
        r.planar = false;
        r.standable = false;
        r.floor = -1;
        r.moved = false;
        r.invMass = 1.0f / rb.mass();
        r.scale = t.lossyScale();
        r.layer = rb.gameObject().layer();
        r.depth = Depth(t);
        dolls.AddBone(*this, i, FromBt(inertia));
        staticListDirty = true;
        for (int k : r.colliders) UpdateColliderLeaf(k);
        return;
    }
    if (!r.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = bodyPose;
        r.body = std::make_unique<btRigidBody>(info);
    } else {
        r.body->setCollisionShape(shape);
        r.body->setMassProps(mass, inertia);
        r.body->setWorldTransform(bodyPose);
        // The interpolation pose is set along with the real one, or a reused body would keep the
        // one from its former place.
        r.body->setInterpolationWorldTransform(bodyPose);
    }
    btRigidBody& body = *r.body;
    // The inertia in world space depends on the orientation, so this follows the new transform and
    // mass.
    body.updateInertiaTensor();
    body.setCollisionFlags(r.dynamic ? 0 : btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setUserIndex(i);
    body.setUserIndex2(kBody);
    const int c = rb.constraints();
    using namespace RigidbodyConstraints;
    const btVector3 linear = Factor(c, FreezePositionX, FreezePositionY, FreezePositionZ);
    const btVector3 angular = Factor(c, FreezeRotationX, FreezeRotationY, FreezeRotationZ);
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    // Both flags are cleared first, because a reused body keeps those of its former settings. The
    // gravity flag also matters when the body is added: without it the world would replace the
    // zero gravity set below with its own.
    int flags = body.getFlags() & ~(BT_DISABLE_WORLD_GRAVITY | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    if (!rb.useGravity()) flags |= BT_DISABLE_WORLD_GRAVITY;
    // Gyroscopic terms only matter for bodies that turn freely.
    if (angular.length2() > 0) flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    body.setFlags(flags);
    body.setGravity(rb.useGravity() ? world.getGravity() : btVector3(0, 0, 0));
    // Drag d per second: v' = v * exp(-d * dt); Bullet's damping c gives v * (1 - c)^dt.
    body.setDamping(1.0f - std::exp(-rb.drag()), 1.0f - std::exp(-rb.angularDrag()));
    body.setFriction(0.6f);
    // The division relies on a dynamic body's mass being above zero.
    r.invMass = r.dynamic ? 1.0f / rb.mass() : 0.0f;

    r.planar = false;
    r.standable = false;
    r.floor = -1;
    // To count as standable, a body must be free to fall but unable to tip, with one round solid
    // and no joints.
    if (r.dynamic && !(c & FreezePositionY) && (c & FreezeRotationX) && (c & FreezeRotationZ) && r.solids.size() == 1 &&
        r.joints.empty()) {
        const ColliderShape::Kind kind = colliders[static_cast<size_t>(r.solids[0])].geom.kind;
        r.standable = kind == ColliderShape::Kind::Sphere || kind == ColliderShape::Kind::Capsule;
    }
    // A planar body keeps its height and stays upright, so it can be described as a circle with a
    // bottom and a top.
    if (r.dynamic && (c & FreezePositionY) && (c & FreezeRotationX) && (c & FreezeRotationZ) && r.solids.size() == 1) {
        const ColliderRec& cr = colliders[static_cast<size_t>(r.solids[0])];
        const bool upright = cr.geom.kind == ColliderShape::Kind::Sphere ||
                             (cr.geom.kind == ColliderShape::Kind::Capsule &&
                              std::abs(CapsuleAxis(cr).y()) > 0.999f);
        const btVector3 offset = cr.local.getOrigin();
        // The circle is taken around the body's origin, so the solid has to sit on the vertical
        // axis through it.
        if (upright && std::abs(offset.x()) < 1e-4f && std::abs(offset.z()) < 1e-4f) {
            r.planar = true;
            r.planarRadius = cr.geom.radius;
            const float half = cr.geom.kind == ColliderShape::Kind::Capsule ? cr.geom.halfHeight + cr.geom.radius
                                                                            : cr.geom.radius;
            // Heights are relative to the body's origin: radius 0.5, half height 0.5 and no offset
            // give a bottom of -1 and a top of 1.
            r.planarBottom = offset.y() - half;
            r.planarTop = offset.y() + half;
            // A frozen axis gets zero inverse mass, so a push along it does not move the body.
            r.planarInvMassX = (c & FreezePositionX) ? 0.0f : r.invMass;
            r.planarInvMassZ = (c & FreezePositionZ) ? 0.0f : r.invMass;
        }
    }
    // Set while the body is out of the world. LayeredBroadphase reads this index when it counts a
    // proxy in and again when it counts it out, so a change in between would upset its counts.
    body.setUserIndex3(r.planar ? kPlanarFlag : 0);

    if (r.dynamic) {
        // Forced, because the plain setter does not leave DISABLE_DEACTIVATION, the state a body
        // that was kinematic until now is in.
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
        // These are the velocities RemoveBodyFromWorld saved, or those set before the body was
        // first built. The factors drop any part along a frozen axis.
        body.setLinearVelocity(ToBt(rb.velocity_) * linear);
        body.setAngularVelocity(ToBt(rb.angularVelocity_) * angular);
    } else {
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    body.clearForces();

    if (inWorld) {
        // The body meets whatever any of its solids may meet, since Bullet keeps one mask for the
        // whole body.
        int mask = 0;
        for (int s : r.solids) mask |= Physics::CollisionMask(colliders[static_cast<size_t>(s)].layer);
        if (r.solids.empty()) mask = Physics::CollisionMask(rb.gameObject().layer());
        world.addRigidBody(&body, BodyGroup(r), mask);
        r.inWorld = true;
    }
    r.scale = t.lossyScale();
    r.seenVersion = t.version();
    r.layer = rb.gameObject().layer();
    r.depth = Depth(t);
    staticListDirty = true;
    // The leaves come last, as they store the body's index and depend on the colliders' poses
    // taken above.
    for (int k : r.colliders) UpdateColliderLeaf(k);
}

// Makes a joint's constraint anew from its component. It expects both bodies to be rebuilt
// already, since the frames use their mass centres, and it leaves the joint out when there is
// nothing to hold.
void PhysicsImpl::RebuildJoint(int i) {
    JointRec& r = joints[static_cast<size_t>(i)];
    r.dirty = false;
    RemoveJointFromWorld(r);
    if (!r.joint || r.bodyA < 0) return;
    BodyRec& a = bodies[static_cast<size_t>(r.bodyA)];
    BodyRec* b = r.bodyB >= 0 ? &bodies[static_cast<size_t>(r.bodyB)] : nullptr;
    // A falling bone's joints go to the ragdoll simulation; an end outside it
    // holds its side where its transform is.
    const bool doll = a.doll >= 0;
    // A missing second body means the world, but one that exists and is outside the simulation
    // keeps the joint out. The next line drops joints between ends that are both immovable.
    if (!doll && (!a.inWorld || (b && !b->inWorld))) return;
    if (!doll && !a.dynamic && !(b && b->dynamic)) return;
    const ConfigurableJoint& j = *r.joint;
    // Six free motions hold nothing (a ragdoll's hips): no constraint rows, so
    // it stays out of the solver, which would still set it up every step.
    using M = JointMotion;
    if (j.xMotion == M::Free && j.yMotion == M::Free && j.zMotion == M::Free && j.angularXMotion == M::Free &&
        j.angularYMotion == M::Free && j.angularZMotion == M::Free)
        return;

    // The joint's axes in its object's frame: x = axis, y = secondary axis.
    btVector3 x = ToBt(j.axis()), y = ToBt(j.secondaryAxis());
    // The identity stays when the axis has no length or the secondary axis runs parallel to it.
    btMatrix3x3 axes = btMatrix3x3::getIdentity();
    if (x.length2() > 1e-8f) {
        x.normalize();
        // The secondary axis only has to point roughly right. Axis (1, 0, 0) with secondary (1, 1,
        // 0) gives z = (0, 0, 1), and then y = z cross x = (0, 1, 0).
        btVector3 z = x.cross(y);
        if (z.length2() > 1e-8f) {
            z.normalize();
            y = z.cross(x);
            // The constructor takes rows, so the three axes end up as the columns.
            axes = btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
        }
    }
    const Transform& t = j.transform();
    const btTransform objA = ObjectPose(t);
    // The anchor goes through the scaled transform to world space and back through the unscaled
    // pose, so the scale stays in its distance. The centre's inverse then moves it from the
    // object's frame to the body's.
    const btTransform frameA = a.com.inverse() * btTransform(axes, objA.invXform(ToBt(t.TransformPoint(j.anchor()))));
    // The same joint frame seen from the other side, as captured at rest: in the connected
    // object's frame, or in world space when there is none.
    const btTransform rest(ToBt(j.restRotation_) * btTransform(axes).getRotation(), ToBt(j.restPosition_));
    if (doll) {
        dolls.AddJoint(*this, i, frameA, b ? b->com.inverse() * rest : rest);
        return;
    }
    if (b) {
        const btTransform frameB = b->com.inverse() * rest;
        r.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a.body, *b->body, frameA, frameB, RO_XYZ);
    } else {
        // With a single body, Bullet puts its fixed body first and the given one second, which is
        // why the rest frame comes first in setFrames.
        r.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a.body, frameA, RO_XYZ);
        // Held to the world at the captured rest frame (world space).
        r.constraint->setFrames(rest, frameA);
    }
    auto limits = [](JointMotion m, float lo, float hi, btScalar& outLo, btScalar& outHi) {
        switch (m) {
            case JointMotion::Locked: outLo = outHi = 0; break;
            case JointMotion::Limited: outLo = lo; outHi = hi; break;
            case JointMotion::Free: outLo = 1; outHi = -1; break;  // lower above upper: free
        }
    };
    btVector3 linLo, linHi, angLo, angHi;
    // A negative limit becomes 0, since it would put the lower bound above the upper one, which
    // means free.
    const float L = std::max(j.linearLimit, 0.0f);
    limits(j.xMotion, -L, L, linLo[0], linHi[0]);
    limits(j.yMotion, -L, L, linLo[1], linHi[1]);
    limits(j.zMotion, -L, L, linLo[2], linHi[2]);
    constexpr float d2r = math::kDeg2Rad;
    // The two limits may come in either order: 20 and -70 become the range from -70 to 20.
    limits(j.angularXMotion, std::min(j.lowAngularXLimit, j.highAngularXLimit) * d2r,
           std::max(j.lowAngularXLimit, j.highAngularXLimit) * d2r, angLo[0], angHi[0]);
    // With the x-y-z order Bullet needs the middle angle inside +-90 degrees.
    const float swingY = std::min(std::abs(j.angularYLimit), 85.0f) * d2r;
    // A limit of 120 degrees is held to 85. The z angle below needs no such cap.
    limits(j.angularYMotion, -swingY, swingY, angLo[1], angHi[1]);
    const float swingZ = std::abs(j.angularZLimit) * d2r;
    limits(j.angularZMotion, -swingZ, swingZ, angLo[2], angHi[2]);
    r.constraint->setLinearLowerLimit(linLo);
    r.constraint->setLinearUpperLimit(linHi);
    r.constraint->setAngularLowerLimit(angLo);
    r.constraint->setAngularUpperLimit(angHi);
    // Bullet's argument asks whether to disable collisions between the joined bodies, hence the
    // negation.
    world.addConstraint(r.constraint.get(), !j.enableCollision());
    r.inWorld = true;
    // A sleeping body would not react to the new constraint until something else woke it.
    a.body->activate(true);
    if (b) b->body->activate(true);
}

// Applies changed global settings. Gravity and masks are copied into each body when it is built,
// so all bodies are marked. Of the colliders, only those with a static object carry a mask of
// their own; the others get theirs through the body.
void PhysicsImpl::RefilterAll() {
    world.setGravity(ToBt(Physics::gravity()));
    world.getSolverInfo().m_numIterations = Physics::solverIterations();
    world.jointIterations = Physics::jointSolverIterations();
    for (size_t i = 0; i < bodies.size(); ++i) MarkBody(static_cast<int>(i));
    for (size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i].staticObject) MarkCollider(static_cast<int>(i));
}

void PhysicsImpl::ResolveDirty() {
    if (seenSettings != Physics::settingsVersion()) {
        seenSettings = Physics::settingsVersion();
        RefilterAll();
    }
    // Colliders first (they tell bodies what they are made of), then which
    // bodies the joints join, then the bodies, then the joints' constraints.
    // A rebuild may mark more work; a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        if (dirtyColliders.empty() && dirtyBodies.empty() && dirtyJoints.empty()) break;
        // Walked by index, so entries added to the list meanwhile are reached as well and its
        // growth does not upset the loop.
        for (size_t k = 0; k < dirtyColliders.size(); ++k) ResolveCollider(dirtyColliders[k]);
        dirtyColliders.clear();
        for (int j : dirtyJoints) {
            JointRec& r = joints[static_cast<size_t>(j)];
            if (!r.joint) continue;
            int a = -1, b = -1;
            if (auto* rb = r.joint->gameObject().GetComponent<Rigidbody>(); rb && rb->world_ == &owner) a = rb->proxy_;
            if (Rigidbody* rb = r.joint->connectedBody(); rb && rb->world_ == &owner) b = rb->proxy_;
            // A joint whose two ends are the same body is treated as held to the world.
            if (a == b) b = -1;
            if (a == r.bodyA && b == r.bodyB) continue;
            // Both old ends let go even if one of them stays, because both new ends are added
            // again below. Skipping this would list the joint twice on the end that stayed.
            for (int old : {r.bodyA, r.bodyB}) {
                if (old < 0) continue;
                auto& list = bodies[static_cast<size_t>(old)].joints;
                list.erase(std::remove(list.begin(), list.end(), j), list.end());
                MarkBody(old);
            }
            r.bodyA = a;
            r.bodyB = b;
            for (int now : {a, b}) {
                if (now < 0) continue;
                bodies[static_cast<size_t>(now)].joints.push_back(j);
                MarkBody(now);
            }
        }
        for (size_t k = 0; k < dirtyBodies.size(); ++k) RebuildBody(dirtyBodies[k]);
        dirtyBodies.clear();
        // The dirty joints stay in their list for the next round, when the bodies they refer to
        // have settled.
        if (!dirtyColliders.empty()) continue;  // a body changed under them: settle those first
        // The work is swapped out first, so a joint marked during the rebuilds goes into the
        // emptied list and waits for the next round.
        jointWork.clear();
        jointWork.swap(dirtyJoints);
        for (int j : jointWork) RebuildJoint(j);
    }
    // Freed slots are reused only once every body that might still point at
    // their shapes has been rebuilt. A released slot keeps counting
    // generations, so stale pairs never match it.
    if (!dirtyBodies.empty()) return;
    // The hot record must show the same generation that ReleaseSlots gives the slot just below: a
    // collider freed at 4 has 5 in both places.
    for (int i : pendingFreeColliders) {
        hot[static_cast<size_t>(i)] = ColliderHot{};
        hot[static_cast<size_t>(i)].generation = colliders[static_cast<size_t>(i)].generation + 1;
    }
    ReleaseSlots(colliders, pendingFreeColliders, freeColliders);
    ReleaseSlots(bodies, pendingFreeBodies, freeBodies);
    ReleaseSlots(joints, pendingFreeJoints, freeJoints);
}

namespace {

// The lists a body belongs to, from its record.
bool ListedTracked(const BodyRec& b) { return b.rb && b.tracked; }
// Every planar body is also in the write list, while the write and kinematic lists exclude each
// other through dynamic.
bool ListedPlanar(const BodyRec& b) { return b.rb && b.inWorld && b.dynamic && b.planar; }
bool ListedWrite(const BodyRec& b) { return b.rb && b.inWorld && b.dynamic; }
bool ListedKinematic(const BodyRec& b) { return b.rb && b.inWorld && !b.dynamic && !b.solids.empty(); }

}  // namespace

// Marks a body whose place in the lists may have changed. The flag per body keeps it in
// listingChanged once, which the merge relies on: a body noted twice would be listed twice.
void PhysicsImpl::NoteListing(int body) {
    listingDirty = true;
    const size_t i = static_cast<size_t>(body);
    // Sized for all bodies at once, to avoid growing step by step.
    if (listingNoted.size() <= i) listingNoted.resize(std::max(bodies.size(), i + 1), 0);
    if (listingNoted[i]) return;
    listingNoted[i] = 1;
    listingChanged.push_back(body);
}

// Fills every list in one pass over the bodies in index order. Three of them come out ascending
// that way; only the write order may need sorting, and only if a depth was smaller than the one
// before it.
void PhysicsImpl::RebuildListsFromScratch() {
    writeOrder.clear();
    kinematicSolids.clear();
    trackedBodies.clear();
    planarBodies.clear();
    writeDepths.clear();
    int maxDepth = 0;
    bool ordered = true;  // depths already never decreasing
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Thousands of large records, most of them resting ragdoll bones.
        if (i + 8 < bodies.size()) {
            // Reaches eight records ahead so that the fields tested are on their way from memory
            // when the loop gets there.
            Prefetch(&bodies[i + 8].rb);
            Prefetch(&bodies[i + 8].depth);
        }
        const BodyRec& b = bodies[i];
        if (ListedTracked(b)) trackedBodies.push_back(static_cast<int>(i));
        if (ListedPlanar(b)) planarBodies.push_back(static_cast<int>(i));
        if (ListedWrite(b)) {
            if (!writeDepths.empty() && b.depth < writeDepths.back()) ordered = false;
            writeOrder.push_back(static_cast<int>(i));
            writeDepths.push_back(b.depth);
            maxDepth = std::max(maxDepth, b.depth);
        } else if (ListedKinematic(b)) {
            kinematicSolids.push_back(static_cast<int>(i));
        }
    }
    // By depth, then by index (the order they were listed in): a counting sort
    // on the depth keeps the listing's order within one depth.
    if (!ordered) {
        // Bodies 0, 1 and 2 with depths 1, 0 and 1 come out as 1, 0, 2. The depths are then read
        // again, to stand beside the bodies in their new order.
        StableSortByKey(writeDepths, maxDepth + 1, writeOrder, depthStarts, writeScratch);
        writeOrder.swap(writeScratch);
        for (size_t k = 0; k < writeOrder.size(); ++k) writeDepths[k] = bodies[static_cast<size_t>(writeOrder[k])].depth;
    }
}

// The lists are what a pass over every body would make (RebuildListsFromScratch):
// after a few bodies changed (a battle's fallen and new fighters each step),
// each list is merged with those bodies instead, its other entries kept.
void PhysicsImpl::RebuildWriteOrder() {
    // Merging pays only for few changes: with 100 bodies, 12 noted ones are merged (96), while 13
    // cause a full pass (104). A noted index beyond the array also forces one, since its record
    // cannot be read.
    bool full = listingFull || listingChanged.size() * 8 > bodies.size();
    for (int b : listingChanged) full = full || static_cast<size_t>(b) >= bodies.size();
    if (full) {
        RebuildListsFromScratch();
    } else {
        if (listingNoted.size() < bodies.size()) listingNoted.resize(bodies.size(), 0);
        // The merge walks the noted bodies and each list side by side, so both must ascend.
        std::sort(listingChanged.begin(), listingChanged.end());
        // An ascending list without the noted bodies, with those of them that
        // belong to it now merged in.
        auto merge = [&](std::vector<int>& list, bool (*belongs)(const BodyRec&)) {
            // List 2, 5, 9 with 5 and 7 noted, of which only 7 belongs now, becomes 2, 7, 9. Noted
            // entries are always dropped from the old list and come back only through the test, so
            // none appears twice.
            listingScratch.clear();
            size_t c = 0;
            for (int i : list) {
                for (; c < listingChanged.size() && listingChanged[c] < i; ++c)
                    if (belongs(bodies[static_cast<size_t>(listingChanged[c])])) listingScratch.push_back(listingChanged[c]);
                if (!listingNoted[static_cast<size_t>(i)]) listingScratch.push_back(i);
            }
            for (; c < listingChanged.size(); ++c)
                if (belongs(bodies[static_cast<size_t>(listingChanged[c])])) listingScratch.push_back(listingChanged[c]);
            list.swap(listingScratch);
        };
        merge(trackedBodies, ListedTracked);
        merge(planarBodies, ListedPlanar);
        merge(kinematicSolids, ListedKinematic);
        // The write order is by (depth, index); the noted bodies that belong
        // in it, in that order, merged with the rest.
        listingScratch.clear();
        for (int b : listingChanged)
            if (ListedWrite(bodies[static_cast<size_t>(b)])) listingScratch.push_back(b);
        // The index breaks ties, giving the same order as the stable sort in the full pass.
        std::sort(listingScratch.begin(), listingScratch.end(), [&](int x, int y) {
            const int dx = bodies[static_cast<size_t>(x)].depth, dy = bodies[static_cast<size_t>(y)].depth;
            return dx != dy ? dx < dy : x < y;
        });
        writeScratch.clear();
        depthStarts.clear();  // the merged depths
        size_t c = 0;
        auto takeNoted = [&] {
            const int b = listingScratch[c++];
            writeScratch.push_back(b);
            depthStarts.push_back(bodies[static_cast<size_t>(b)].depth);
        };
        for (size_t k = 0; k < writeOrder.size(); ++k) {
            const int i = writeOrder[k];
            if (listingNoted[static_cast<size_t>(i)]) continue;
            // The kept depth is used instead of the record's. That holds as long as every change
            // of depth is noted, which RebuildBody does.
            const int d = writeDepths[k];
            while (c < listingScratch.size()) {
                const int b = listingScratch[c];
                const int db = bodies[static_cast<size_t>(b)].depth;
                // Depth decides first, then the index: at equal depth, noted body 6 waits until
                // body 4 has been placed.
                if (db > d || (db == d && b > i)) break;
                takeNoted();
            }
            writeScratch.push_back(i);
            depthStarts.push_back(d);
        }
        while (c < listingScratch.size()) takeNoted();
        writeOrder.swap(writeScratch);
        writeDepths.swap(depthStarts);
    }
    // Flags are reset through the list of noted bodies, so this has to come before the list is
    // cleared. A flag left set would keep its body from being noted again.
    for (int b : listingChanged)
        if (static_cast<size_t>(b) < listingNoted.size()) listingNoted[static_cast<size_t>(b)] = 0;
    listingChanged.clear();
    listingFull = false;
    listingDirty = false;
#ifndef NDEBUG
    // The lists hold exactly the bodies that belong to them, in their order.
    size_t tracked = 0, planar = 0, write = 0, kinematic = 0;
    // Equal counts, together with the checks below that each entry belongs and none repeats, prove
    // that no body is missing.
    for (const BodyRec& b : bodies) {
        tracked += ListedTracked(b);
        planar += ListedPlanar(b);
        write += ListedWrite(b);
        kinematic += ListedKinematic(b);
    }
    assert(tracked == trackedBodies.size() && planar == planarBodies.size() && write == writeOrder.size() &&
           kinematic == kinematicSolids.size() && writeDepths.size() == writeOrder.size());
    auto ascending = [&](const std::vector<int>& list, bool (*belongs)(const BodyRec&)) {
        for (size_t k = 0; k < list.size(); ++k)
            assert(belongs(bodies[static_cast<size_t>(list[k])]) && (k == 0 || list[k - 1] < list[k]));
    };
    ascending(trackedBodies, ListedTracked);
    ascending(planarBodies, ListedPlanar);
    ascending(kinematicSolids, ListedKinematic);
    for (size_t k = 0; k < writeOrder.size(); ++k) {
        const BodyRec& b = bodies[static_cast<size_t>(writeOrder[k])];
        assert(ListedWrite(b) && writeDepths[k] == b.depth);
        // Strict order within a depth also rules out duplicates.
        assert(k == 0 || writeDepths[k - 1] < writeDepths[k] ||
               (writeDepths[k - 1] == writeDepths[k] && writeOrder[k - 1] < writeOrder[k]));
    }
#endif
}

// Sorts the colliders in use by how they are held: without a body, or on a child object of their
// body. One on the body's own object goes in neither list. It reads the body's component, so it
// has to run after the bodies are resolved.
void PhysicsImpl::RebuildStaticList() {
    staticColliders.clear();
    childColliders.clear();
    for (size_t i = 0; i < colliders.size(); ++i) {
        const ColliderRec& r = colliders[i];
        if (!r.collider) continue;
        if (r.body < 0)
            staticColliders.push_back(static_cast<int>(i));
        else if (&r.collider->gameObject() != &bodies[static_cast<size_t>(r.body)].rb->gameObject())
            childColliders.push_back(static_cast<int>(i));
    }
    staticListDirty = false;
}

}  // namespace ink
