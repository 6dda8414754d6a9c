// One fixed step: follow game-code moves, step Bullet, separate upright crowds
// (PhysicsCrowd.cpp), write poses back, then find and deliver the step's events.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsImpl.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {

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
    if (listingDirty) RebuildWriteOrder();
    for (int i : writeOrder) {
        BodyRec& r = bodies[static_cast<size_t>(i)];
        r.velocityBefore = r.body->getLinearVelocity();
    }
    FindFloors();
    world.stepSimulation(dt, 0);
    dolls.Step(*this, dt, world.jointIterations);
    FindCrowdPairs();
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
    if (listingDirty) RebuildWriteOrder();
    // Records take their object's layer when they are built or checked, so with
    // no layer changed anywhere since the last pass none differs.
    const bool layersChanged = GameObject::layerChanges() != seenLayerChanges;
    seenLayerChanges = GameObject::layerChanges();
    for (int index : trackedBodies) {
        const size_t i = static_cast<size_t>(index);
        BodyRec& r = bodies[i];
        if (!r.rb || r.dirty || !r.tracked) continue;
        if (layersChanged && r.rb->gameObject().layer() != r.layer) {
            // The colliders on the body's own object change layer with it.
            for (int c : r.colliders)
                if (&colliders[static_cast<size_t>(c)].collider->gameObject() == &r.rb->gameObject()) MarkCollider(c);
            r.layer = r.rb->gameObject().layer();
        }
        const Transform& t = *r.transform;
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
    auto MovedInPlace = [this, layersChanged](int i, ColliderRec& r) {
        const Collider& c = *r.collider;
        if (layersChanged && c.gameObject().layer() != r.layer) {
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
        } else if (r.doll >= 0) {
            if (!r.pendingForce.isZero()) dolls.AddForce(r.doll, FromBt(r.pendingForce), false);
            if (!r.pendingTorque.isZero()) dolls.AddForce(r.doll, FromBt(r.pendingTorque), true);
        }
        r.pendingForce.setZero();
        r.pendingTorque.setZero();
    }
    pendingBodies.clear();
}

void PhysicsImpl::WriteBack() {
    if (listingDirty) RebuildWriteOrder();
    using namespace RigidbodyConstraints;
    // Parents first: writing a parent moves its children's transforms, and a
    // child body then overwrites its own with its own pose.
    for (int i : writeOrder) {
        BodyRec& r = bodies[static_cast<size_t>(i)];
        if (!r.rb || !r.inWorld) continue;
        if (!r.body->isActive() && !r.moved) continue;
        const btTransform pose = r.body->getWorldTransform() * r.com.inverse();
        Transform& t = *r.transform;
        if ((r.rb->constraints() & FreezeRotation) == FreezeRotation)
            t.SetPosition(FromBt(pose.getOrigin()));  // keeps the game's rotation exactly
        else
            t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        r.seenVersion = t.version();
    }
    // Kinematic bodies moved by MovePosition carry their transforms along.
    for (int i : trackedBodies) {
        BodyRec& r = bodies[static_cast<size_t>(i)];
        if (!r.rb || !r.movedKinematic) continue;
        r.movedKinematic = false;
        const btTransform pose = r.body->getWorldTransform() * r.com.inverse();
        Transform& t = *r.transform;
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        r.seenVersion = t.version();
    }
}

void PhysicsImpl::FindWantedTrees() {
    uint32_t triggerLayers = 0;
    for (int l = 0; l < 32; ++l)
        if (trees[static_cast<size_t>(TreeIndex(l, true, true))].m_root ||
            trees[static_cast<size_t>(TreeIndex(l, true, false))].m_root)
            triggerLayers |= 1u << l;
    std::array<uint32_t, 32> masks{};
    uint32_t reached = 0;  // layers that some trigger's layer names
    for (int l = 0; l < 32; ++l) {
        masks[static_cast<size_t>(l)] = static_cast<uint32_t>(Physics::TriggerMask(l));
        if (triggerLayers & (1u << l)) reached |= masks[static_cast<size_t>(l)];
    }
    for (int l = 0; l < 32; ++l) {
        const bool meets = (masks[static_cast<size_t>(l)] & triggerLayers) || (reached & (1u << l));
        for (int k = 0; k < kTreesPerLayer; ++k) treeWanted[static_cast<size_t>(l * kTreesPerLayer + k)] = true;
        treeWanted[static_cast<size_t>(TreeIndex(l, false, true))] = meets;
    }
    // A tree needed again is brought up to date before anything reads it.
    for (size_t t = 0; t < trees.size(); ++t) {
        if (!treeWanted[t] || !treeBehind[t]) continue;
        treeBehind[t] = false;
        queryLeaves.clear();
        LeafCollector leaves(queryLeaves);
        if (trees[t].m_root) btDbvt::enumLeaves(trees[t].m_root, leaves);
        for (int c : queryLeaves) UpdateColliderLeaf(c);
    }
}

void PhysicsImpl::RefreshTrackedColliders() {
    FindWantedTrees();
    // Loads for the bodies ahead: their records, then their collider lists and
    // Bullet bodies, then their first collider's record.
    const size_t n = trackedBodies.size();
    for (size_t k = 0; k < n; ++k) {
        if (k + 12 < n) {
            const BodyRec& f = bodies[static_cast<size_t>(trackedBodies[k + 12])];
            Prefetch(&f.rb);
            Prefetch(&f.inWorld);
        }
        if (k + 8 < n) {
            const BodyRec& f = bodies[static_cast<size_t>(trackedBodies[k + 8])];
            if (!f.colliders.empty()) Prefetch(f.colliders.data());
            if (f.body) Prefetch(&f.body->getWorldTransform());
        }
        if (k + 4 < n) {
            const BodyRec& f = bodies[static_cast<size_t>(trackedBodies[k + 4])];
            if (!f.colliders.empty()) {
                const ColliderRec& c = colliders[static_cast<size_t>(f.colliders[0])];
                Prefetch(&c.geom);
                Prefetch(&c.local);
                Prefetch(&c.leaf);
            }
        }
        const int i = trackedBodies[k];
        BodyRec& r = bodies[static_cast<size_t>(i)];
        if (!r.rb || !r.tracked || r.colliders.empty()) {
            r.moved = false;
            continue;
        }
        if (r.inWorld && !r.body->isActive() && !r.moved) continue;  // asleep and untouched
        const btTransform& pose = r.body->getWorldTransform();
        for (int c : r.colliders) {
            ColliderRec& cr = colliders[static_cast<size_t>(c)];
            cr.world = pose * cr.local;
            if (!cr.trigger && cr.leaf && cr.tree == TreeIndex(cr.layer, false, true) &&
                !treeWanted[static_cast<size_t>(cr.tree)]) {
                treeBehind[static_cast<size_t>(cr.tree)] = true;
                continue;
            }
            UpdateColliderLeaf(c);
        }
        r.moved = false;
    }
}

}  // namespace ink

namespace ink {
namespace {

// The island a joint belongs to: that of its first body unless that one has
// none (static), as Bullet's world sorts them.
int ConstraintIsland(const btTypedConstraint* c) {
    const btCollisionObject& a = c->getRigidBodyA();
    return a.getIslandTag() >= 0 ? a.getIslandTag() : c->getRigidBodyB().getIslandTag();
}

struct ByIsland {
    bool operator()(const btTypedConstraint* l, const btTypedConstraint* r) const {
        return ConstraintIsland(l) < ConstraintIsland(r);
    }
};

// Hands islands to the solver as Bullet's world does, batched until a batch
// holds more than the solver info's minimum of joints and manifolds. Islands
// that hold joints (ragdolls) go in batches of their own, solved with
// `jointIterations`; the others keep the world's count. Islands share no rows,
// so how they are batched does not change what the solver finds for each.
class IslandSolve : public btSimulationIslandManager::IslandCallback {
public:
    IslandSolve(btContactSolverInfo& info, int jointIterations, btConstraintSolver& solver, btDispatcher& dispatcher,
                btIDebugDraw* draw, btAlignedObjectArray<btTypedConstraint*>& sorted)
        : info_(info), jointInfo_(info), solver_(solver), dispatcher_(dispatcher), draw_(draw), sorted_(sorted) {
        jointInfo_.m_numIterations = jointIterations;
    }

    void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                       int islandId) override {
        btTypedConstraint** all = sorted_.size() ? &sorted_[0] : nullptr;
        if (islandId < 0) {
            solver_.solveGroup(bodies, numBodies, manifolds, numManifolds, all, sorted_.size(), info_, draw_, &dispatcher_);
            return;
        }
        // The sorted joints of this island are one run.
        int lo = 0, hi = sorted_.size();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (ConstraintIsland(sorted_[mid]) < islandId) lo = mid + 1;
            else hi = mid;
        }
        int end = lo;
        while (end < sorted_.size() && ConstraintIsland(sorted_[end]) == islandId) ++end;
        btTypedConstraint** first = lo < end ? all + lo : nullptr;
        const int count = end - lo;
        btContactSolverInfo& info = count > 0 ? jointInfo_ : info_;
        if (info_.m_minimumSolverBatchSize <= 1) {
            solver_.solveGroup(bodies, numBodies, manifolds, numManifolds, first, count, info, draw_, &dispatcher_);
            return;
        }
        Batch& batch = count > 0 ? jointed_ : plain_;
        for (int i = 0; i < numBodies; ++i) batch.bodies.push_back(bodies[i]);
        for (int i = 0; i < numManifolds; ++i) batch.manifolds.push_back(manifolds[i]);
        for (int i = 0; i < count; ++i) batch.constraints.push_back(first[i]);
        if (batch.constraints.size() + batch.manifolds.size() > info_.m_minimumSolverBatchSize) Flush(batch, info);
    }

    void Flush() {
        Flush(plain_, info_);
        Flush(jointed_, jointInfo_);
    }

private:
    // Kept from step to step (resize(0) keeps the room), so a warm step does
    // not allocate.
    struct Batch {
        btAlignedObjectArray<btCollisionObject*> bodies;
        btAlignedObjectArray<btPersistentManifold*> manifolds;
        btAlignedObjectArray<btTypedConstraint*> constraints;
    };

    void Flush(Batch& b, btContactSolverInfo& info) {
        if (b.bodies.size() == 0 && b.manifolds.size() == 0 && b.constraints.size() == 0) return;
        solver_.solveGroup(b.bodies.size() ? &b.bodies[0] : nullptr, b.bodies.size(),
                           b.manifolds.size() ? &b.manifolds[0] : nullptr, b.manifolds.size(),
                           b.constraints.size() ? &b.constraints[0] : nullptr, b.constraints.size(), info, draw_,
                           &dispatcher_);
        b.bodies.resize(0);
        b.manifolds.resize(0);
        b.constraints.resize(0);
    }

    btContactSolverInfo& info_;
    btContactSolverInfo jointInfo_;
    btConstraintSolver& solver_;
    btDispatcher& dispatcher_;
    btIDebugDraw* draw_;
    btAlignedObjectArray<btTypedConstraint*>& sorted_;
    static thread_local Batch plain_, jointed_;
};

thread_local IslandSolve::Batch IslandSolve::plain_;
thread_local IslandSolve::Batch IslandSolve::jointed_;

}  // namespace

void PhysicsDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(ByIsland());
    IslandSolve islands(solverInfo, jointIterations, *m_constraintSolver, *getDispatcher(), getDebugDrawer(), m_sortedConstraints);
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    m_islandManager->buildAndProcessIslands(getDispatcher(), this, &islands);
    islands.Flush();
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

}  // namespace ink
