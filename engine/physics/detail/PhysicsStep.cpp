// One fixed step: follow game-code moves, step Bullet, separate upright crowds,
// write poses back, then find and deliver the step's events.
#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsImpl.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {

// Separation passes over the crowd pairs each step. Four Gauss-Seidel passes
// part a tightly packed crowd fully within one or two steps.
constexpr int kCrowdPasses = 4;
// Crowd pairs closer than this after the passes count as touching (Bullet
// keeps its contact points up to 0.02 m apart).
constexpr float kCrowdTouchSlop = 0.01f;

bool SameScale(const Vec3& a, const Vec3& b) {
    const Vec3 d = glm::abs(a - b);
    return d.x < 1e-5f && d.y < 1e-5f && d.z < 1e-5f;
}

bool SamePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin().distance2(b.getOrigin()) < 1e-10f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

}  // namespace

void PhysicsImpl::Step(float dt) {
    stepping = true;
    stats = {};
    FollowTransforms();
    ResolveDirty();
    ApplyPending(dt);
    if (writeOrderDirty) RebuildWriteOrder();
    for (int i : writeOrder) {
        BodyRec& r = bodies[static_cast<size_t>(i)];
        r.velocityBefore = r.body->getLinearVelocity();
    }
    crowdPairs.clear();
    world.stepSimulation(dt, 0);
    SeparateCrowds();
    WriteBack();
    RefreshTrackedColliders();
    FindTriggerPairs();
    FindContactPairs();
    CollectEvents();
    stats.bodiesInWorld = world.getNumCollisionObjects();
    stepping = false;
    Deliver();
}

void PhysicsImpl::FollowTransforms() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& r = bodies[i];
        if (!r.rb || r.dirty || !r.tracked) continue;
        if (r.rb->gameObject().layer() != r.layer) {
            // The colliders on the body's own object change layer with it.
            for (int c : r.colliders)
                if (&colliders[static_cast<size_t>(c)].collider->gameObject() == &r.rb->gameObject()) MarkCollider(c);
            r.layer = r.rb->gameObject().layer();
        }
        const Transform& t = r.rb->transform();
        if (t.version() == r.seenVersion) continue;
        if (!SameScale(t.lossyScale(), r.scale)) {
            // A new scale means new shapes: rebuild the body and its colliders.
            for (int c : r.colliders) MarkCollider(c);
            MarkBody(static_cast<int>(i));
            continue;
        }
        // Game code placed the object: the body goes there (a teleport; contacts
        // then push it out of whatever it overlaps).
        const btTransform pose = ObjectPose(t) * r.com;
        r.body->setWorldTransform(pose);
        r.body->setInterpolationWorldTransform(pose);
        if (r.dynamic) r.body->activate(true);
        if (r.inWorld && !r.dynamic) world.updateSingleAabb(r.body.get());
        r.seenVersion = t.version();
        r.moved = true;
    }
    if (staticListDirty) RebuildStaticList();
    // Whether a collider's transform moved with its layer and scale unchanged; a
    // changed layer or scale marks it for rebuilding instead.
    auto MovedInPlace = [this](int i, ColliderRec& r) {
        const Collider& c = *r.collider;
        if (c.gameObject().layer() != r.layer) {
            MarkCollider(i);
            return false;
        }
        const Transform& t = c.transform();
        if (t.version() == r.seenVersion) return false;
        r.seenVersion = t.version();
        if (!SameScale(t.lossyScale(), r.scale)) {
            MarkCollider(i);
            return false;
        }
        return true;
    };
    // Static colliders follow their transforms.
    for (int i : staticColliders) {
        ColliderRec& r = colliders[static_cast<size_t>(i)];
        if (!r.collider || r.dirty || !MovedInPlace(i, r)) continue;
        Collider& c = *r.collider;
        r.world = ColliderPose(c);
        if (r.staticObject) {
            r.staticObject->setWorldTransform(r.world);
            world.updateSingleAabb(r.staticObject.get());
        }
        UpdateColliderLeaf(i);
    }
    // Colliders below their body's object: have they moved relative to it?
    for (int i : childColliders) {
        ColliderRec& r = colliders[static_cast<size_t>(i)];
        if (!r.collider || r.dirty || r.body < 0 || !MovedInPlace(i, r)) continue;
        Collider& c = *r.collider;
        BodyRec& b = bodies[static_cast<size_t>(r.body)];
        const btTransform bodyPose = ObjectPose(b.rb->transform()) * b.com;
        if (!SamePose(bodyPose.inverse() * ColliderPose(c), r.local)) MarkBody(r.body);
    }
}

void PhysicsImpl::ApplyPending(float dt) {
    (void)dt;
    for (int i : pendingBodies) {
        BodyRec& r = bodies[static_cast<size_t>(i)];
        r.pending = false;
        if (!r.rb) continue;
        if (r.hasMoveTarget && r.tracked && r.body) {
            const btTransform pose = r.moveTarget * r.com;
            r.body->setWorldTransform(pose);
            // A dynamic body is placed there. A kinematic one keeps its previous
            // pose as the interpolation pose: Bullet derives the velocity that
            // carries it there during the step, so it pushes what is in the way.
            if (r.dynamic) {
                r.body->setInterpolationWorldTransform(pose);
                r.body->activate(true);
            } else {
                r.movedKinematic = true;
            }
            r.moved = true;
        }
        r.hasMoveTarget = false;
        if (r.inWorld && r.dynamic) {
            if (!r.pendingForce.isZero()) r.body->applyCentralForce(r.pendingForce);
            if (!r.pendingTorque.isZero()) r.body->applyTorque(r.pendingTorque);
            r.body->activate(true);
        }
        r.pendingForce.setZero();
        r.pendingTorque.setZero();
    }
    pendingBodies.clear();
}

void PhysicsImpl::SeparateCrowds() {
    crowd.clear();
    crowdLinks.clear();
    crowdTouching.clear();
    if (crowdPairs.empty()) return;
    // Copy the bodies into a compact array: the passes below touch each pair
    // several times, and Bullet's bodies are large and scattered in memory.
    if (crowdSlotOf.size() < bodies.size()) crowdSlotOf.resize(bodies.size(), -1);
    auto slot = [&](int body) {
        int& s = crowdSlotOf[static_cast<size_t>(body)];
        if (s < 0) {
            const BodyRec& r = bodies[static_cast<size_t>(body)];
            const btVector3& p = r.body->getWorldTransform().getOrigin();
            s = static_cast<int>(crowd.size());
            crowd.push_back({p.x(), p.z(), p.y() + r.planarBottom, p.y() + r.planarTop, r.planarRadius, r.invMass, body});
        }
        return s;
    };
    for (const auto& [ia, ib] : crowdPairs) {
        const int a = slot(ia), b = slot(ib);
        const CrowdBody& ca = crowd[static_cast<size_t>(a)];
        const CrowdBody& cb = crowd[static_cast<size_t>(b)];
        if (ca.top <= cb.bottom || cb.top <= ca.bottom) continue;  // one above the other
        crowdLinks.push_back({a, b, ca.radius + cb.radius, ca.invMass + cb.invMass});
    }
    for (int pass = 0; pass < kCrowdPasses; ++pass) {
        for (const CrowdLink& l : crowdLinks) {
            CrowdBody& a = crowd[static_cast<size_t>(l.a)];
            CrowdBody& b = crowd[static_cast<size_t>(l.b)];
            const float dx = b.x - a.x, dz = b.z - a.z;
            const float d2 = dx * dx + dz * dz;
            if (d2 >= l.reach * l.reach) continue;
            const float d = std::sqrt(d2);
            const float push = (l.reach - d) / l.invMassSum;
            float nx, nz;
            if (d > 1e-6f) {
                nx = dx / d;
                nz = dz / d;
            } else {
                // Exactly on top of each other: part them along a direction that
                // depends only on the pair, so runs stay reproducible.
                const float angle = static_cast<float>(a.body * 7919 + b.body) * 2.39996f;
                nx = std::cos(angle);
                nz = std::sin(angle);
            }
            a.x -= nx * push * a.invMass;
            a.z -= nz * push * a.invMass;
            b.x += nx * push * b.invMass;
            b.z += nz * push * b.invMass;
        }
    }
    // Pairs left touching (within the slop) are this step's crowd contacts.
    for (const CrowdLink& l : crowdLinks) {
        const CrowdBody& a = crowd[static_cast<size_t>(l.a)];
        const CrowdBody& b = crowd[static_cast<size_t>(l.b)];
        const float dx = b.x - a.x, dz = b.z - a.z, reach = l.reach + kCrowdTouchSlop;
        if (dx * dx + dz * dz <= reach * reach) crowdTouching.push_back(l);
    }
    for (const CrowdBody& c : crowd) {
        crowdSlotOf[static_cast<size_t>(c.body)] = -1;
        BodyRec& r = bodies[static_cast<size_t>(c.body)];
        btTransform& t = r.body->getWorldTransform();
        if (t.getOrigin().x() == c.x && t.getOrigin().z() == c.z) continue;
        t.getOrigin().setX(c.x);
        t.getOrigin().setZ(c.z);
        r.body->setInterpolationWorldTransform(t);
        r.body->activate(true);
        r.moved = true;
    }
}

void PhysicsImpl::WriteBack() {
    if (writeOrderDirty) RebuildWriteOrder();
    using namespace RigidbodyConstraints;
    // Parents first: writing a parent moves its children's transforms, and a
    // child body then overwrites its own with its own pose.
    for (int i : writeOrder) {
        BodyRec& r = bodies[static_cast<size_t>(i)];
        if (!r.rb || !r.inWorld) continue;
        if (!r.body->isActive() && !r.moved) continue;
        const btTransform pose = r.body->getWorldTransform() * r.com.inverse();
        Transform& t = r.rb->transform();
        if ((r.rb->constraints() & FreezeRotation) == FreezeRotation)
            t.SetPosition(FromBt(pose.getOrigin()));  // keeps the game's rotation exactly
        else
            t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        r.seenVersion = t.version();
    }
    // Kinematic bodies moved by MovePosition carry their transforms along.
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& r = bodies[i];
        if (!r.rb || !r.movedKinematic) continue;
        r.movedKinematic = false;
        const btTransform pose = r.body->getWorldTransform() * r.com.inverse();
        Transform& t = r.rb->transform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        r.seenVersion = t.version();
    }
}

void PhysicsImpl::RefreshTrackedColliders() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& r = bodies[i];
        if (!r.rb || !r.tracked || r.colliders.empty()) {
            r.moved = false;
            continue;
        }
        if (r.inWorld && !r.body->isActive() && !r.moved) continue;  // asleep and untouched
        const btTransform& pose = r.body->getWorldTransform();
        for (int c : r.colliders) {
            ColliderRec& cr = colliders[static_cast<size_t>(c)];
            cr.world = pose * cr.local;
            UpdateColliderLeaf(c);
        }
        r.moved = false;
    }
}

}  // namespace ink
