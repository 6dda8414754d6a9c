// Standing bodies: a dynamic body that never tilts (rotation about x and z
// frozen, height free) and has one solid collider, a sphere or an upright
// capsule, is held up by a flat static box under it without Bullet. While its
// lowest point lies over the box's top face and at most a contact's reach
// above it, the pair stays out of Bullet (no broadphase pair, no manifold, no
// solver rows); after Bullet's solver, its downward velocity is stopped where
// it would pass the face and its sideways velocity loses what the floor's
// friction takes (Coulomb: at most friction x the support), as a solved
// contact would do. A body that leaves the face, tilts, or rises out of reach
// gets its Bullet pair back at once.
#include <algorithm>
#include <cmath>

#include "engine/physics/detail/PhysicsImpl.h"

namespace ink {
namespace {

// Bullet keeps contact points up to 0.02 m apart; within this a body stands.
constexpr float kStandReach = 0.02f;
// Cosine of the largest tilt still taken as upright (as the capsule-on-box contact).
constexpr float kUpright = 0.9999f;

bool AabbsOverlap(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    return a->m_aabbMin.x() <= b->m_aabbMax.x() && b->m_aabbMin.x() <= a->m_aabbMax.x() &&
           a->m_aabbMin.y() <= b->m_aabbMax.y() && b->m_aabbMin.y() <= a->m_aabbMax.y() &&
           a->m_aabbMin.z() <= b->m_aabbMax.z() && b->m_aabbMin.z() <= a->m_aabbMax.z();
}

}  // namespace

void PhysicsDynamicsWorld::integrateTransforms(btScalar timeStep) {
    impl_.SupportStanding(timeStep);
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

bool PhysicsImpl::FloorGap(const BodyRec& b, const ColliderRec& f, float& gap) const {
    if (!f.collider || !f.staticObject || f.geom.kind != ColliderShape::Kind::Box) return false;
    const btTransform& tf = f.staticObject->getWorldTransform();
    if (std::abs(tf.getBasis().getColumn(1).y()) < kUpright) return false;  // the box lies flat
    const ColliderRec& self = colliders[static_cast<size_t>(b.solids[0])];
    // Without a compound the body's frame is the collider's (Bullet sees the shape itself).
    const btTransform& bodyPose = b.body->getWorldTransform();
    const btTransform pose = b.compound ? bodyPose * self.local : bodyPose;
    float core = 0;  // half the upright length of the shape's core
    if (self.geom.kind == ColliderShape::Kind::Capsule) {
        const float axisY = pose.getBasis()[1][self.geom.axis];
        if (std::abs(axisY) < kUpright) return false;
        core = self.geom.halfHeight * std::abs(axisY);
    }
    const btVector3& centre = pose.getOrigin();
    const btVector3 local = tf.invXform(centre);
    const btVector3 half = ToBt(f.geom.halfExtents);
    if (std::abs(local.x()) > half.x() || std::abs(local.z()) > half.z()) return false;  // not over the top face
    const float top = tf.getOrigin().y() + half.y();
    const float low = centre.y() - core;  // lowest point of the core
    if (low < top) return false;          // the core reaches into the box: Bullet's way
    gap = low - self.geom.radius - top;
    return gap <= kStandReach;
}

void PhysicsImpl::SetFloor(int body, int floor) {
    BodyRec& r = bodies[static_cast<size_t>(body)];
    const uint32_t generation = floor >= 0 ? colliders[static_cast<size_t>(floor)].generation : 0;
    if (r.floor == floor && (floor < 0 || r.floorGeneration == generation)) return;
    btBroadphaseProxy* bp = r.body->getBroadphaseHandle();
    btOverlappingPairCache* pairs = world.getPairCache();
    if (r.floor >= 0) {
        // The old floor's pair goes back to Bullet now, not at the broadphase's
        // next look.
        const ColliderRec& old = colliders[static_cast<size_t>(r.floor)];
        const bool same = old.collider && old.generation == r.floorGeneration && old.staticObject;
        r.floor = -1;
        r.body->setUserIndex3(r.body->getUserIndex3() & ~kStandingFlag);
        btBroadphaseProxy* fp = same ? old.staticObject->getBroadphaseHandle() : nullptr;
        if (bp && fp && AabbsOverlap(bp, fp)) pairs->addOverlappingPair(bp, fp);
    }
    if (floor >= 0) {
        r.floor = floor;
        r.floorGeneration = generation;
        r.body->setUserIndex3(r.body->getUserIndex3() | kStandingFlag);
        btBroadphaseProxy* fp = colliders[static_cast<size_t>(floor)].staticObject->getBroadphaseHandle();
        if (bp && fp) pairs->removeOverlappingPair(bp, fp, &dispatcher);
    }
}

void PhysicsImpl::FindFloors() {
    standing.clear();
    for (int i : writeOrder) {
        BodyRec& r = bodies[static_cast<size_t>(i)];
        if (!r.standable || !r.inWorld) continue;
        float gap = 0;
        if (r.floor >= 0) {
            const ColliderRec& f = colliders[static_cast<size_t>(r.floor)];
            if (f.generation == r.floorGeneration && FloorGap(r, f, gap)) {
                standing.push_back(i);
                continue;
            }
        } else if (!r.body->isActive()) {
            continue;  // asleep where it has no floor: nothing changes until it wakes
        }
        // Look for the highest floor under the body's centre, among the static
        // solids its collision matrix lets it touch.
        const btBroadphaseProxy* bp = r.body->getBroadphaseHandle();
        int best = -1;
        float bestGap = 0;
        if (bp) {
            const ColliderRec& self = colliders[static_cast<size_t>(r.solids[0])];
            const btVector3 c = (r.body->getWorldTransform() * self.local).getOrigin();
            const float extent = self.geom.radius + self.geom.halfHeight;
            const btDbvtVolume volume = btDbvtVolume::FromMM(btVector3(c.x() - 1e-3f, c.y() - extent - kStandReach - 1e-3f, c.z() - 1e-3f),
                                                             btVector3(c.x() + 1e-3f, c.y(), c.z() + 1e-3f));
            StaticSolidsIn(volume, static_cast<uint32_t>(bp->m_collisionFilterMask), bp->m_collisionFilterGroup,
                           bp->m_collisionFilterMask, -BT_LARGE_FLOAT);
            for (int ci : solidHits) {
                if (FloorGap(r, colliders[static_cast<size_t>(ci)], gap) && (best < 0 || gap < bestGap)) {
                    best = ci;
                    bestGap = gap;
                }
            }
        }
        SetFloor(i, best);
        if (best >= 0) standing.push_back(i);
    }
}

void PhysicsImpl::SupportStanding(float dt) {
    if (dt <= 0) return;
    for (int i : standing) {
        BodyRec& r = bodies[static_cast<size_t>(i)];
        btRigidBody& body = *r.body;
        if (!body.isActive()) continue;
        const ColliderRec& f = colliders[static_cast<size_t>(r.floor)];
        float gap = 0;
        // The solver's pushes may have carried it off the face this step; it
        // then falls until the next step gives it the box's own contact.
        if (!FloorGap(r, f, gap)) continue;
        btVector3 v = body.getLinearVelocity();
        if (gap < 0) {
            // Sunk into the face (placed there, or pressed down by a contact):
            // lifted onto it.
            btTransform t = body.getWorldTransform();
            t.getOrigin().setY(t.getOrigin().y() - gap);
            body.setWorldTransform(t);
            gap = 0;
        }
        const float slowest = -gap / dt;  // the downward speed that just reaches the face
        if (v.y() >= slowest) continue;
        const float support = slowest - v.y();
        v.setY(slowest);
        const float friction = body.getFriction() * f.staticObject->getFriction();
        const float side = std::sqrt(v.x() * v.x() + v.z() * v.z());
        if (side > 0) {
            const float keep = std::max(side - friction * support, 0.0f) / side;
            v.setX(v.x() * keep);
            v.setZ(v.z() * keep);
        }
        body.setLinearVelocity(v);
    }
}

}  // namespace ink
