#pragma once
// Inside of PhysicsWorld: the Bullet objects and the records that mirror the
// scene's colliders, bodies and joints. Only engine/physics includes this; the
// rest of the code sees components, ids and event records.
//
// Records live in slot arrays and are referred to by index; a slot's generation
// bumps when it is freed, and for colliders also when the collider's role
// (trigger flag, layer, body) changes, so pair lists that still name an old
// index and generation simply stop matching.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/LayeredBroadphase.h"
#include "engine/physics/detail/PairCache.h"
#include "engine/physics/detail/RagdollSim.h"

namespace ink {

class Rigidbody;
class ConfigurableJoint;

// A hint that `p` is about to be read: loads issued ahead for the next items
// of a pass overlap instead of waiting for each other.
inline void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// A collider's shape with the object's scale applied, in the collider's frame
// (origin at the scaled centre, axes of the object).
struct ScaledShape {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    float radius = 0.5f;                 // sphere, capsule
    float halfHeight = 0;                // capsule: half the length of its core segment
    int axis = 1;                        // capsule
    friend bool operator==(const ScaledShape&, const ScaledShape&) = default;
};

struct ColliderRec {
    Collider* collider = nullptr;  // nullptr: free slot
    uint32_t generation = 1;
    bool dirty = true;  // attachment, role, shape and pose to recompute before the next step
    int body = -1;      // BodyRec index, or -1: static
    bool trigger = false;
    int layer = 0;
    ScaledShape geom;
    Vec3 scale{1, 1, 1};  // lossy scale the geometry was made with
    std::unique_ptr<btConvexShape> shape;
    btTransform local = btTransform::getIdentity();  // attached: pose in the body's frame
    btTransform world = btTransform::getIdentity();  // world pose of the collider's frame
    uint64_t seenVersion = 0;                        // transform version of the collider's object
    std::unique_ptr<btCollisionObject> staticObject;  // static solid: its object in the Bullet world
    int compoundChild = -1;                          // attached solid in a compound: child index
    btDbvtNode* leaf = nullptr;                      // node in its trigger-test tree
    int tree = -1;
    btVector3 seg0{0, 0, 0}, seg1{0, 0, 0};          // round shapes: core segment in the world
};

// What the trigger tests read of every candidate, packed apart from the large
// records so that thousands of candidates a step stay in cache. Written with
// the pose (UpdateColliderLeaf).
struct ColliderHot {
    btVector3 seg0{0, 0, 0}, seg1{0, 0, 0};  // round shapes: core segment
    float radius = 0;
    int body = -1;
    bool round = false;          // sphere or capsule
    bool bodyElsewhere = false;  // its body sits on another object (an ancestor)
    uint32_t generation = 1;     // mirrors ColliderRec::generation
    ObjectId colliderId, bodyId;  // handles for event records
};

struct BodyRec {
    Rigidbody* rb = nullptr;  // nullptr: free slot
    Transform* transform = nullptr;  // rb's object's, set when the body is built
    uint32_t generation = 1;
    bool dirty = true;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<int> colliders;  // attached colliders, solid and trigger
    std::vector<int> solids;     // the solid ones, in shape order
    std::vector<int> joints;     // joints that name this body (either end)
    bool inWorld = false;        // in the Bullet world
    bool tracked = false;        // pose followed each step (in world, or carrying triggers)
    bool dynamic = false;
    bool planar = false;         // upright crowd member (Rigidbody.h)
    bool standable = false;      // may stand on a flat static box (Standing.cpp)
    float planarRadius = 0;      // planar: its footprint's radius
    float planarBottom = 0, planarTop = 0;  // planar: vertical extent, relative to the body origin
    float planarInvMassX = 0, planarInvMassZ = 0;  // planar: inverse mass along x and z, 0 on a frozen axis
    int floor = -1;              // standing: the static box collider holding it up, else -1
    uint32_t floorGeneration = 0;
    float invMass = 1;
    btTransform com = btTransform::getIdentity();  // body frame in the object's unscaled frame
    Vec3 scale{1, 1, 1};
    uint64_t seenVersion = 0;
    int depth = 0;
    bool moved = false;  // placed or pushed this step outside Bullet's own integration
    bool movedKinematic = false;  // kinematic, moved by MovePosition/MoveRotation this step
    bool hasMoveTarget = false;
    btTransform moveTarget = btTransform::getIdentity();
    int layer = 0;       // layer of the body's object when last seen
    btVector3 velocityBefore{0, 0, 0};  // at the start of the step (contacts report it)
    bool pending = false;  // listed in pendingBodies
    btVector3 pendingForce{0, 0, 0};
    btVector3 pendingTorque{0, 0, 0};
    int doll = -1;  // a falling ragdoll bone: its slot in the ragdoll simulation (out of Bullet)
};

struct JointRec {
    ConfigurableJoint* joint = nullptr;
    uint32_t generation = 1;
    bool dirty = true;
    int bodyA = -1;  // the joint's own body
    int bodyB = -1;  // connected body, or -1: the world
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    bool inWorld = false;
    int doll = -1;  // held by the ragdoll simulation: its slot there
};

// A pair of colliders as the pair lists keep it: indices with the generations
// they had, lower index first.
struct PairKey {
    uint32_t a = 0, b = 0;
    uint32_t genA = 0, genB = 0;
    uint64_t order() const { return (static_cast<uint64_t>(a) << 32) | b; }
};

// A solid contact found this step; the manifold (or crowd pair) gives its
// points if it turns out to be new.
struct ContactPair {
    PairKey key;
    const btPersistentManifold* manifold = nullptr;  // nullptr: an upright-crowd or standing pair
    bool swapped = false;                            // manifold body0 is the collider b
    int standingBody = -1;                           // a standing body and its floor: the body
};

// A round shape as the trigger grid sees it: ground-plane centre and half
// extents, height interval, collider index; for an upright one (a sphere, or a
// capsule whose core is vertical) also its core's height interval and radius,
// so that the exact test needs nothing else.
struct TriggerGridItem {
    float x, z, ex, ez, ylo, yhi;
    float coreLo, coreHi, radius;
    bool upright;
    int body;
    uint32_t generation;
    int collider;
};

struct PendingEvent {
    enum Kind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    Kind kind = TriggerEnter;
    ObjectId colliderA, colliderB;  // the two colliders
    ObjectId bodyA, bodyB;          // their bodies (none: static)
    bool bodyElsewhereA = false, bodyElsewhereB = false;  // body on another object than the collider
    int contact = -1;               // CollisionEnter: index into contacts_
    uint32_t indexA = 0, indexB = 0;  // the colliders' record indices when collected
};

// What delivery found of one collider at an Object::liveChanges() count; it
// holds while the count stays the same.
struct ReceiverMemo {
    uint64_t changes = 0;
    ObjectId id;                     // the collider looked up
    Collider* collider = nullptr;    // nullptr: gone, destroyed, disabled or inactive
    Component* stayListener = nullptr;
    enum Stays : uint8_t { NoStays, OneListener, Walk };
    Stays stays = Walk;              // who on the collider's object hears stays
};

// Contact details of a new touch, stored for side a (normals toward a).
struct ContactRecord {
    std::array<ContactPoint, Collision::kMaxContacts> points{};
    int count = 0;
    Vec3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
};

class PhysicsDispatcher : public btCollisionDispatcher {
public:
    PhysicsDispatcher(btCollisionConfiguration* config, PhysicsImpl& impl)
        : btCollisionDispatcher(config), impl_(impl) {}
    PhysicsImpl& impl() { return impl_; }

private:
    PhysicsImpl& impl_;
};

// Broadphase filter: the collision matrix, no pairs without a dynamic body, no
// pairs of two upright-crowd bodies (FindCrowdPairs finds those), and
// upright-crowd bodies never pair with what lies wholly below them.
struct PairFilter : btOverlapFilterCallback {
    const PhysicsImpl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's world with the support of standing bodies (Standing.cpp) between
// its solver and its integration.
class PhysicsDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    PhysicsDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* config, PhysicsImpl& impl)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), impl_(impl) {}

    // Bullet's own, but each island's joints are found by a binary search
    // rather than a scan of every joint: a battle has thousands of islands
    // (every crowd member alone, every ragdoll) and hundreds of joints.
    void solveConstraints(btContactSolverInfo& solverInfo) override;
    // Solver iterations for the islands that hold joints (Physics.h).
    int jointIterations = 10;

protected:
    void integrateTransforms(btScalar timeStep) override;

private:
    PhysicsImpl& impl_;
};

// Collects the collider indices a tree's leaves carry (queries, tree upkeep).
struct LeafCollector : btDbvt::ICollide {
    std::vector<int>& out;
    explicit LeafCollector(std::vector<int>& o) : out(o) {}
    void Process(const btDbvtNode* leaf) override { out.push_back(static_cast<int>(reinterpret_cast<intptr_t>(leaf->data))); }
};

// Upright-crowd pairing and separation work on compact copies
// (PhysicsCrowd.cpp), made once a step: Bullet's bodies and our records are
// large and scattered in memory.
struct CrowdBody {
    float x, z;                  // ground-plane position
    float bottom, top;           // vertical extent
    float radius;
    float invMassX, invMassZ;    // the body's inverse mass along x and z; 0 on a frozen axis
    int body;
    float x0, z0;                // position before the separation
    int firstPlane, planes;      // its solid limits in crowdPlanes
    int group, mask;             // its broadphase group and mask; both 0 without a proxy
    int solid;                   // its solid collider
    bool active;                 // awake in Bullet
    bool joined;                 // named by a joint
};
// A crowd body in FindCrowdPairs' grid: what its tests read first, and its
// crowdGrid index.
struct CrowdCellItem {
    float x, z, radius;
    float bottom, top;
    int group, mask;
    int k;
};
// What the separation passes read and move of a crowd body.
struct CrowdMotion {
    float x, z;
    float invMassX, invMassZ;
};
struct CrowdLink {
    int a, b;  // indices in the crowd array
    float reach;
    float invMassSum;  // both bodies free along x and z: the sum of their inverse masses; else 0
};
// A static or kinematic solid beside a crowd body, as a half-plane of the
// ground: the separation may move the body's centre only where
// nx * x + nz * z >= c.
struct CrowdPlane {
    float nx, nz, c;
};

// btCollisionObject user fields: index = record index; index2 = kObjectKind...;
// index3 = flags.
enum ObjectKind : int { kStaticCollider = 1, kBody = 2 };
enum ObjectFlags : int { kPlanarFlag = 1, kStandingFlag = 2 };

struct PhysicsImpl {
    explicit PhysicsImpl(PhysicsWorld& owner);
    ~PhysicsImpl();

    PhysicsWorld& owner;

    btDefaultCollisionConfiguration config;
    // Upright capsules on flat ground (GroundContact.cpp); they outlive the
    // world, whose pairs hold algorithms made by them.
    btGjkEpaPenetrationDepthSolver groundSolver;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> groundContacts;
    PhysicsDispatcher dispatcher;
    PairCache pairCache;  // before the broadphase, which uses it
    LayeredBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    PhysicsDynamicsWorld world;
    btEmptyShape emptyShape;

    std::vector<ColliderRec> colliders;
    std::vector<ColliderHot> hot;  // parallel to colliders
    std::vector<BodyRec> bodies;
    std::vector<JointRec> joints;
    // Free slots, as min-heaps: the lowest is taken first, so that after a
    // large crowd the records in use gather at the front and the free rest
    // can be cut (ReleaseIdleMemory).
    std::vector<int> freeColliders, freeBodies, freeJoints;
    // The generation a slot made at the end starts at: past every generation
    // of the slots cut there before.
    uint32_t colliderGenerationFloor = 1, bodyGenerationFloor = 1, jointGenerationFloor = 1;
    std::vector<int> dirtyColliders, dirtyBodies, dirtyJoints;
    // Freed slots wait here until the next rebuild is done, so nothing built
    // before the removal can name a slot that already holds something new.
    std::vector<int> pendingFreeColliders, pendingFreeBodies, pendingFreeJoints;
    std::vector<int> pendingBodies;  // with forces or moves to apply at the next step
    std::vector<Collider*> scratchColliders;
    std::vector<int> jointWork;
    std::vector<int> staticColliders;  // static colliders in use (pose followed from the transform)
    std::vector<int> childColliders;   // colliders on a body, below the body's own object
    bool staticListDirty = true;
    std::vector<int> writeOrder;       // in-world dynamic bodies, parents before children
    std::vector<int> writeDepths;  // parallel to writeOrder: each body's depth
    std::vector<int> writeScratch, depthStarts;  // RebuildWriteOrder's sort
    // Bodies whose pose is followed (BodyRec::tracked), ascending; made with
    // the write order. A battle's resting ragdoll bones, most of all bodies,
    // are not in it.
    std::vector<int> trackedBodies;
    // The lists above need rebuilding (RebuildWriteOrder). Set through
    // NoteListing, which names the body whose listing may have changed, so the
    // rebuild can redo only those; listingFull asks for a rebuild from scratch.
    bool listingDirty = true;
    bool listingFull = true;
    std::vector<int> listingChanged;    // bodies noted since the last rebuild
    std::vector<uint8_t> listingNoted;  // per body: in listingChanged
    std::vector<int> listingScratch;
    void NoteListing(int body);
    void RebuildListsFromScratch();
    uint64_t seenSettings = 0;

    // Trigger-test trees: four per layer (trigger or solid, on a body or static).
    static constexpr int kTreesPerLayer = 4;
    std::array<btDbvt, 32 * kTreesPerLayer> trees;
    static int TreeIndex(int layer, bool trigger, bool onBody) {
        return layer * kTreesPerLayer + (trigger ? 2 : 0) + (onBody ? 1 : 0);
    }
    // Solid trees of bodies that no trigger could meet this step (no trigger on
    // a layer their layer's trigger matrix names: a battle's ragdoll bones) are
    // not kept up to date as the bodies move; a tree left behind so is brought
    // up to date, every leaf from its collider's pose, once it is needed again
    // (RefreshTrackedColliders). Only the trigger tests read those trees.
    std::array<bool, 32 * kTreesPerLayer> treeBehind{};
    std::array<bool, 32 * kTreesPerLayer> treeWanted{};
    void FindWantedTrees();

    // In-world upright-crowd bodies, ascending; made with the write order.
    std::vector<int> planarBodies;

    // Per-step arrays, kept between steps so a warm step does not allocate.
    // Upright-crowd body pairs near each other (FindCrowdPairs) as indices in
    // crowdGrid, lower body first, ordered by it: Bullet's broadphase never
    // pairs two of them.
    std::vector<std::pair<int, int>> crowdPairs;
    std::vector<int> crowdCellStart;  // FindCrowdPairs' grid
    std::vector<CrowdCellItem> crowdCellItems;
    std::vector<int> crowdCellCursor;
    std::vector<int> crowdCellOf;
    std::vector<CrowdBody> crowdGrid;  // compact copies of planarBodies for it
    std::vector<CrowdBody> crowd;
    std::vector<CrowdMotion> crowdMotion;  // parallel to crowd, for the passes
    std::vector<CrowdLink> crowdPassLinks;  // crowdLinks in the passes' order
    std::vector<int> crowdLinkWave, crowdBodyWave, crowdWaveStart;
    std::vector<int> crowdSlotOf;  // per crowdGrid entry: its index in crowd, else -1
    std::vector<CrowdLink> crowdLinks, crowdTouching;
    std::vector<CrowdPlane> crowdPlanes, crowdPlaneScratch;
    std::vector<int> crowdLimited;      // crowd indices of the bodies with solid limits
    std::vector<int> kinematicSolids;   // in-world kinematic bodies with solid colliders
    btNodeStack crowdStack;             // kept for the solid queries
    uint32_t crowdSolidLayers = 0;      // layers with static solids, this step
    std::vector<PairKey> triggerPairs, previousTriggerPairs, triggerScratch;
    std::vector<ContactPair> contactPairs, previousContactPairs, contactScratch;
    std::vector<PendingEvent> events;
    std::vector<ContactRecord> contacts;
    PhysicsWorld::Stats stats;
    bool stepping = false;
    RagdollSim dolls;  // bones switched on by Ragdoll::SetActive

    // Gives back the room of the arrays a larger crowd grew: free slots at the
    // end of the record arrays, per-step arrays, the pair cache's tables
    // (PhysicsMemory.cpp). What the world holds and does stays the same.
    void ReleaseIdleMemory();
    bool releaseRequested = false;  // at the end of the next step

    // Registration (components call these through PhysicsWorld).
    int AddCollider(Collider& c);
    void RemoveCollider(int index);
    void MarkCollider(int index);
    int AddBody(Rigidbody& rb);
    void RemoveBody(int index);
    void MarkBody(int index);
    int AddJoint(ConfigurableJoint& j);
    void RemoveJoint(int index);
    void MarkJoint(int index);

    // Body state for the Rigidbody API (PhysicsBodies.cpp). A body outside the
    // Bullet world keeps velocities in its component and forces as pending.
    Vec3 BodyVelocity(int index, bool angular) const;
    void SetBodyVelocity(int index, const Vec3& v, bool angular);
    void AddBodyForce(int index, const Vec3& f, ForceMode mode, bool torque);
    void MoveBody(int index, const Vec3* position, const Quat* rotation);
    bool BodySleeping(int index) const;
    void WakeBody(int index);
    Vec3 BodyCenter(int index) const;

    // The step (PhysicsStep.cpp).
    void Step(float dt);
    void FollowTransforms();
    uint64_t seenLayerChanges = 0;  // GameObject::layerChanges() at the last FollowTransforms
    void ApplyPending(float dt);
    // The upright-crowd pairs whose footprints lie within a margin of touching
    // and that the collision rules let touch, into crowdPairs.
    void FindCrowdPairs();
    void SeparateCrowds();
    // The limits that static and kinematic solids overlapping the ground-plane
    // box [minX, maxX] x [minZ, maxZ] put on crowd body `c` (appended to `out`);
    // false when one could not be measured (the body should then stay put).
    bool SolidLimits(const CrowdBody& c, float minX, float maxX, float minZ, float maxZ,
                     std::vector<CrowdPlane>& out);
    // The static solids on `layers` whose bounds meet `volume` and that the
    // collision matrix lets touch an object of broadphase `group` and `mask`,
    // into solidHits; trees wholly below `above` are skipped.
    void StaticSolidsIn(const btDbvtVolume& volume, uint32_t layers, int group, int mask, float above);
    std::vector<int> solidHits;
    void WriteBack();
    void RefreshTrackedColliders();

    // Standing bodies (Standing.cpp): a standable body over the top face of a
    // flat static box, at most a contact's reach above it, is held up by it
    // without Bullet: the pair is kept out of Bullet's broadphase, and after
    // Bullet's solver the body's downward velocity is stopped at the face and
    // its sideways velocity takes the floor's friction.
    std::vector<int> standing;  // bodies with a floor this step
    void FindFloors();
    void SupportStanding(float dt);
    // How far body `b`'s lowest point lies above the top of static box `f`
    // (negative: sunk, its core still above); false when `f` cannot hold it up.
    bool FloorGap(const BodyRec& b, const ColliderRec& f, float& gap) const;
    void SetFloor(int body, int floor);
    bool StandsOn(int body, int collider) const {
        const BodyRec& b = bodies[static_cast<size_t>(body)];
        return b.floor == collider && colliders[static_cast<size_t>(collider)].generation == b.floorGeneration;
    }

    // Building (PhysicsBuild.cpp).
    void ResolveDirty();
    void ResolveCollider(int index);
    void RebuildBody(int index);
    void RebuildJoint(int index);
    void RemoveBodyFromWorld(BodyRec& b);
    void RemoveJointFromWorld(JointRec& j);
    void RefilterAll();
    int FindBodyFor(const Collider& c) const;
    void UpdateColliderLeaf(int index);
    btTransform ObjectPose(const Transform& t) const;
    // The collider's frame in the world: its object's rotation, at the scaled centre.
    btTransform ColliderPose(const Collider& c) const;
    void RebuildWriteOrder();
    void RebuildStaticList();
    int BodyGroup(const BodyRec& b) const;

    // Queries (PhysicsQueries.cpp).
    void SyncForQuery();
    bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit);
    std::vector<int> queryLeaves;
    btAlignedObjectArray<const btDbvtNode*> nodeStack;  // kept for tree queries

    // Events (PhysicsEvents.cpp).
    void FindTriggerPairs();
    // The trigger pairs between two trees by a ground-plane grid; false (nothing
    // added) when a tree holds a shape that is not round.
    bool GridTriggerPairs(const btDbvt& a, const btDbvt& b);
    std::vector<TriggerGridItem> gridItems, gridSorted;
    // Where a tree's items lie in gridItems, once collected in this pass (-1:
    // not yet); their count, or -1 when the tree holds a shape that is not round.
    std::array<int, 32 * kTreesPerLayer> gridTreeFirst{}, gridTreeCount{};
    // gridSorted's ground-plane centres and reaches (a circle holding the
    // shape's footprint), scanned before the items themselves are read.
    std::vector<std::array<float, 4>> gridFootprints;
    std::vector<int> gridStart, gridFill, gridCells;
    std::vector<uint32_t> sortStarts;  // the pair sorts' run starts
    void FindContactPairs();
    void CollectEvents();
    void Deliver();
    std::vector<ReceiverMemo> receivers;  // per collider, kept between steps
    const ReceiverMemo& Receiver(uint32_t index, ObjectId id);
    void LookUpReceivers();  // the step's colliders, in batches, before delivery
    std::vector<uint32_t> receiverBatch;
    bool PairStillValid(const PairKey& k) const;
    // Whether a component of collider i's object (or of its body's object, when
    // that is another) handles stays; looked up once a step.
    bool HearsStay(uint32_t i);
    std::vector<uint32_t> stayMemo;  // per collider: (stepSerial << 1) | hears
    uint32_t stepSerial = 0;
    // The collider behind a Bullet object (a compound's child by index), or -1.
    int ColliderOf(const btCollisionObject* o, int child) const;
    bool Compound(const btCollisionObject* o) const;  // a body of several solid shapes
    void FillContact(const ContactPair& p, ContactRecord& out) const;

    Collider* ColliderAt(uint32_t index) const { return colliders[index].collider; }
};

// Makes capsule-box pairs take the standing-capsule shortcut (GroundContact.cpp);
// the returned function must outlive the dispatcher's use of it.
std::unique_ptr<btCollisionAlgorithmCreateFunc> RegisterGroundContacts(btCollisionDispatcher& dispatcher,
                                                                       btConvexPenetrationDepthSolver& solver);

// Shape geometry and exact overlap tests (ShapeTests.cpp).
ScaledShape ScaleShape(const ColliderShape& s, const Vec3& lossyScale);
// A Bullet shape for the geometry; `existing` is resized in place when it has
// the right kind (bodies and compounds keep pointing at it), else replaced.
void MakeBulletShape(const ScaledShape& g, std::unique_ptr<btConvexShape>& existing);
bool ShapesOverlap(const ColliderRec& a, const ColliderRec& b);
// Squared distance between segments p0-p1 and q0-q1 (either may be a point).
float SegmentDistance2(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1);
// The core segment of a sphere (a point) or capsule from its record's world pose.
void ShapeSegment(const ColliderRec& c, btVector3& p0, btVector3& p1);
void ShapeAabb(const ColliderRec& c, btVector3& min, btVector3& max);
// World axis of a capsule (unit), given its record's world pose.
btVector3 CapsuleAxis(const ColliderRec& c);

}  // namespace ink
