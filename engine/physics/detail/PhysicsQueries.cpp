// Ray casts: solid colliders through Bullet's world, triggers through the
// trigger-test trees. A query first brings the world up to date with the
// scene, so a collider placed this frame is already where it stands.
#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/detail/PhysicsImpl.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {

// The longest ray Bullet is given; beyond this single precision gets coarse.
constexpr float kMaxRayLength = 1e5f;

// Layers are checked twice because one Bullet object can carry several colliders: its broadphase
// group admits the object, then the layer of the child actually struck decides.
struct LayeredClosestRay : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsImpl& impl;
    unsigned mask;
    int collider = -1;
    LayeredClosestRay(const PhysicsImpl& i, const btVector3& from, const btVector3& to, unsigned m)
        : ClosestRayResultCallback(from, to), impl(i), mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (static_cast<unsigned>(proxy->m_collisionFilterGroup) & mask) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet reports the child index of a compound shape in m_triangleIndex and passes no
        // shape info for a plain shape, hence -1.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const int c = impl.ColliderOf(r.m_collisionObject, child);
        // Returning the current fraction unchanged ignores this hit without shortening the ray, so
        // a collider behind it can still be found.
        if (c < 0 || !(mask & (1u << impl.colliders[static_cast<size_t>(c)].layer))) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit) {
    return impl_->Raycast(ray, maxDistance, layerMask, hit);
}

// Order matters: following transforms marks what must be rebuilt, resolving rebuilds it, and only
// then are collider poses and tree leaves refreshed. Inside a step this does nothing, as Step runs
// the same passes itself.
void PhysicsImpl::SyncForQuery() {
    if (stepping) return;
    FollowTransforms();
    ResolveDirty();
    RefreshTrackedColliders();
}

bool PhysicsImpl::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit) {
    const float len = glm::length(ray.direction);
    // The negated comparison also turns away a NaN distance. An infinite one passes and is cut to
    // kMaxRayLength below.
    if (!(maxDistance > 0) || len < 1e-8f || !std::isfinite(len)) return false;
    SyncForQuery();
    const float distance = std::min(maxDistance, kMaxRayLength);
    const Vec3 dir = ray.direction / len;
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * distance);
    const unsigned mask = static_cast<unsigned>(layerMask);

    float best = 2;  // fraction of the ray; above 1 means no hit
    int bestCollider = -1;
    btVector3 bestNormal(0, 1, 0);

    LayeredClosestRay solid(*this, from, to, mask);
    world.rayTest(from, to, solid);
    if (solid.hasHit() && solid.collider >= 0) {
        best = solid.m_closestHitFraction;
        bestCollider = solid.collider;
        bestNormal = solid.m_hitNormalWorld;
    }

    if (Physics::queriesHitTriggers()) {
        // FindWantedTrees fills this same list during SyncForQuery, so it may be filled here only
        // after the sync.
        queryLeaves.clear();
        LeafCollector collect(queryLeaves);
        for (int l = 0; l < 32; ++l) {
            if (!(mask & (1u << l))) continue;
            for (bool onBody : {true, false}) {
                const btDbvt& tree = trees[static_cast<size_t>(TreeIndex(l, true, onBody))];
                if (tree.m_root) btDbvt::rayTest(tree.m_root, from, to, collect);
            }
        }
        const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
        // The trees compare bounding boxes only, so each candidate is cast against its real shape.
        // The temporary object just lends Bullet a shape and pose and never joins the world.
        for (int c : queryLeaves) {
            ColliderRec& r = colliders[static_cast<size_t>(c)];
            if (!r.collider || !r.shape) continue;
            btCollisionObject probe;
            probe.setCollisionShape(r.shape.get());
            probe.setWorldTransform(r.world);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            btCollisionWorld::rayTestSingle(fromT, toT, &probe, r.shape.get(), r.world, cb);
            // The strict comparison lets a solid hit win over a trigger at the same fraction.
            if (cb.hasHit() && cb.m_closestHitFraction < best) {
                best = cb.m_closestHitFraction;
                bestCollider = c;
                bestNormal = cb.m_hitNormalWorld;
            }
        }
    }
    // On a miss `hit` keeps whatever the caller had in it.
    if (bestCollider < 0 || best > 1) return false;
    hit.collider = colliders[static_cast<size_t>(bestCollider)].collider;
    // The fraction is of the shortened ray: with maxDistance 250000 the ray is 100000 long, so a
    // fraction of 0.25 means 25000.
    hit.distance = best * distance;
    hit.point = ray.origin + dir * hit.distance;
    hit.normal = FromBt(bestNormal.length2() > 0 ? bestNormal.normalized() : bestNormal);
    return true;
}

}  // namespace ink
