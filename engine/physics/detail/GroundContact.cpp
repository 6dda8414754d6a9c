// Contacts of upright capsules standing on flat static boxes (soldiers on the
// ground), found without GJK: the lowest point of the capsule's core lies over
// the box's top face, so the contact is straight below it, the normal straight
// up. Everything else (tilted shapes, a capsule beside or sunk into the box,
// shapes inside compounds) goes Bullet's general convex-convex way.
#include "engine/physics/detail/PhysicsImpl.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include <cmath>
#include <new>

namespace ink {
namespace {

// Cosine of the largest tilt still taken as upright.
constexpr btScalar kUpright = 0.9999f;

class GroundCapsuleAlgorithm : public btConvexConvexAlgorithm {
public:
    using btConvexConvexAlgorithm::btConvexConvexAlgorithm;

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        // The first call (no manifold yet) goes the general way, which makes
        // the manifold this algorithm owns.
        if (!getManifold() || !Standing(w0, w1, out)) btConvexConvexAlgorithm::processCollision(w0, w1, info, out);
    }

private:
    bool Standing(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, btManifoldResult* out) {
        const bool capsuleFirst = w0->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* cw = capsuleFirst ? w0 : w1;
        const btCollisionObjectWrapper* bw = capsuleFirst ? w1 : w0;
        // Whole objects only: a compound's child shares its parent's manifold.
        if (cw->getCollisionObject()->getCollisionShape() != cw->getCollisionShape() ||
            bw->getCollisionObject()->getCollisionShape() != bw->getCollisionShape())
            return false;
        if (!bw->getCollisionObject()->isStaticObject()) return false;
        const auto* capsule = static_cast<const btCapsuleShape*>(cw->getCollisionShape());
        const btTransform& tc = cw->getWorldTransform();
        const btTransform& tb = bw->getWorldTransform();
        const btScalar axisY = tc.getBasis().getColumn(capsule->getUpAxis()).y();
        if (std::abs(axisY) < kUpright) return false;
        if (std::abs(tb.getBasis().getColumn(1).y()) < kUpright) return false;  // the box lies flat
        const auto* box = static_cast<const btBoxShape*>(bw->getCollisionShape());
        const btVector3 half = box->getHalfExtentsWithMargin();
        const btScalar r = capsule->getRadius();
        const btVector3 low = tc.getOrigin() - btVector3(0, capsule->getHalfHeight() * std::abs(axisY), 0);
        const btScalar top = tb.getOrigin().y() + half.y();
        if (low.y() < top) return false;  // the core reaches into the box
        const btVector3 local = tb.invXform(low);
        if (std::abs(local.x()) > half.x() || std::abs(local.z()) > half.z()) return false;  // not over the top face
        // Over the face and above it, the nearest point of the box is straight below.
        const btScalar depth = low.y() - r - top;
        auto* manifold = const_cast<btPersistentManifold*>(getManifold());
        out->setPersistentManifold(manifold);
        if (capsuleFirst)
            out->addContactPoint(btVector3(0, 1, 0), btVector3(low.x(), top, low.z()), depth);
        else
            out->addContactPoint(btVector3(0, -1, 0), btVector3(low.x(), low.y() - r, low.z()), depth);
        out->refreshContactPoints();
        return true;
    }
};

// Bullet allocates algorithms from a pool sized for its own; this one adds no state.
static_assert(sizeof(GroundCapsuleAlgorithm) == sizeof(btConvexConvexAlgorithm));

struct GroundCapsuleCreate : btConvexConvexAlgorithm::CreateFunc {
    using btConvexConvexAlgorithm::CreateFunc::CreateFunc;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(GroundCapsuleAlgorithm));
        return new (mem) GroundCapsuleAlgorithm(ci.m_manifold, ci, w0, w1, m_pdSolver, m_numPerturbationIterations,
                                                m_minimumPointsPerturbationThreshold);
    }
};

}  // namespace

std::unique_ptr<btCollisionAlgorithmCreateFunc> RegisterGroundContacts(btCollisionDispatcher& dispatcher,
                                                                       btConvexPenetrationDepthSolver& solver) {
    auto create = std::make_unique<GroundCapsuleCreate>(&solver);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, create.get());
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, create.get());
    return create;
}

}  // namespace ink
