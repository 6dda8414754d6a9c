/*
 * Simulates jointed bones by correcting positions: each substep moves the awake bones by their
 * velocities, corrects the poses for joints and then contacts, and reads the velocities back from
 * the change of pose. Bones and joints sit in dense arrays whose slots move on removal, so their
 * BodyRec or JointRec keeps the current slot in `doll`, -1 for none. Adding or removing either
 * sets dirty_, and Step then regroups the islands before it uses them. Bones of one island fall
 * asleep together. Step ends by writing poses back to the Transforms and colliders.
 */
#include "engine/physics/detail/RagdollSim.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsImpl.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {

// Contact material of a bone on the ground (Bullet's bodies met the ground
// with 0.6 x 0.5), and a little bounce for fast landings.
constexpr float kFriction = 0.3f;
// The share of the approach speed given back along the normal: a 5 m/s landing leaves at 0.5 m/s.
// ContactVelocities drops it for slow contacts.
constexpr float kRestitution = 0.1f;
// A ragdoll whose bones all move slower than this for kSleepTime sleeps.
constexpr float kSleepLinear = 0.2f;   // m/s
constexpr float kSleepAngular = 0.4f;  // rad/s
constexpr float kSleepTime = 0.5f;
// Bones look for what they may touch this far beyond their reach.
constexpr float kMargin = 0.05f;

// q turned by the small rotation vector w (radians, world axes).
Quat Turned(const Quat& q, const Vec3& w) {
    // First-order integration: half the rotation vector goes in through the quaternion product,
    // then the length is restored. From identity, w = (0.2, 0, 0) gives (1, 0.1, 0, 0) before
    // normalising, a turn of about 0.199. Without the normalising, the length would drift over
    // many corrections.
    const Quat dq = Quat(0, w.x, w.y, w.z) * q;
    return glm::normalize(Quat(q.w + 0.5f * dq.w, q.x + 0.5f * dq.x, q.y + 0.5f * dq.y, q.z + 0.5f * dq.z));
}

// The world inverse inertia of a body turned by q, principal values d.
glm::mat3 WorldInverse(const Quat& q, const Vec3& d) {
    // The columns of r are the body's principal axes in the world, so the product turns a world
    // vector into the body, scales it by d there and turns it back.
    const glm::mat3 r = glm::mat3_cast(q);
    return r * glm::mat3(d.x, 0, 0, 0, d.y, 0, 0, 0, d.z) * glm::transpose(r);
}

Vec3 Unit(int axis) {
    Vec3 e(0);
    e[axis] = 1;
    return e;
}

// How deep a ball of radius r at p sinks into solid s; n points out of s.
bool Penetration(const Vec3& min, const Vec3& max, ColliderShape::Kind kind, const Vec3& centre, const Quat& rot,
                 const Vec3& half, float radius, float halfHeight, int axis, const Vec3& p, float r, Vec3& n,
                 float& depth) {
    // A cheap reject against the solid's world bounds before the exact tests. n and depth are
    // written only when the result is true.
    if (p.x + r < min.x || p.y + r < min.y || p.z + r < min.z || p.x - r > max.x || p.y - r > max.y ||
        p.z - r > max.z)
        return false;
    if (kind == ColliderShape::Kind::Box) {
        // In the box's own axes its nearest point is a clamp. With half extents of 1, lp = (1.3,
        // 0.2, 0) clamps to (1, 0.2, 0): a ball of radius 0.5 is 0.3 away and sinks 0.2.
        const Vec3 lp = glm::conjugate(rot) * (p - centre);
        const Vec3 q = glm::clamp(lp, -half, half);
        const Vec3 d = lp - q;
        const float d2 = glm::dot(d, d);
        // The centre is outside the box. With r = 0, as for the corners of a box bone, this branch
        // returns false, so a corner touches only once it is inside.
        if (d2 > 1e-12f) {
            if (d2 >= r * r) return false;
            const float dist = std::sqrt(d2);
            n = rot * (d / dist);
            depth = r - dist;
            return true;
        }
        // The centre is inside, so there is no offset to normalise, and the face with the smallest
        // gap is the way out. Half extents of 1 and lp = (0.9, 0.2, 0) give axis x, gap 0.1 and
        // depth r + 0.1.
        int k = 0;
        float gap = half.x - std::abs(lp.x);
        for (int i = 1; i < 3; ++i) {
            const float g = half[i] - std::abs(lp[i]);
            if (g < gap) {
                gap = g;
                k = i;
            }
        }
        Vec3 e(0);
        e[k] = lp[k] < 0 ? -1.0f : 1.0f;
        n = rot * e;
        depth = r + gap;
        return true;
    }
    // The other shapes are a segment with a radius. A sphere's segment has no length, and t stays
    // 0 rather than dividing by a len2 of 0.
    const Vec3 core = kind == ColliderShape::Kind::Capsule ? rot * Unit(axis) * halfHeight : Vec3(0);
    const Vec3 a = centre - core, ab = core * 2.0f;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-12f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vec3 d = p - (a + ab * t);
    const float reach = radius + r;
    const float d2 = glm::dot(d, d);
    if (d2 >= reach * reach) return false;
    const float dist = std::sqrt(d2);
    // On the segment itself there is no direction to normalise, so up is used.
    n = dist > 1e-6f ? d / dist : Vec3(0, 1, 0);
    depth = reach - dist;
    return true;
}

// The slot `index` names, made at the end of `slots` when it names none, reset.
template <class Slot>
Slot& TakeSlot(std::vector<Slot>& slots, int& index) {
    // `index` is the owner's own field, so a new slot is recorded there at once. The returned
    // reference is good only until `slots` next grows.
    if (index < 0) {
        index = static_cast<int>(slots.size());
        slots.emplace_back();
    }
    Slot& s = slots[static_cast<size_t>(index)];
    s = Slot{};
    return s;
}

// Frees the slot `index` names: the last slot takes its place and
// `moved(slot, newIndex)` points its owner there.
template <class Slot, class Moved>
void FreeSlot(std::vector<Slot>& slots, int& index, Moved moved) {
    // The slot number is copied before -1 overwrites the owner's field. Freeing slot 2 of 5 moves
    // slot 4 into 2 and tells its owner; freeing slot 4 moves nothing.
    const size_t slot = static_cast<size_t>(index);
    index = -1;
    if (slot + 1 != slots.size()) {
        slots[slot] = slots.back();
        moved(slots[slot], static_cast<int>(slot));
    }
    slots.pop_back();
}

}  // namespace

// ---- membership -------------------------------------------------------------

void RagdollSim::AddBone(PhysicsImpl& impl, int body, const Vec3& inertia) {
    BodyRec& r = impl.bodies[static_cast<size_t>(body)];
    // Grows ahead of TakeSlot, so that the other arrays grow along: 64 full slots become 192. A
    // body that already has a slot reuses it and needs no room.
    if (r.doll < 0 && bones_.size() == bones_.capacity()) Reserve(bones_.size() * 2 + 64);
    Bone& b = TakeSlot(bones_, r.doll);
    b.body = body;
    const Rigidbody& rb = *r.rb;
    const Transform& t = rb.transform();
    b.comOffset = FromBt(r.com.getOrigin());
    b.q = glm::normalize(t.rotation());
    // The solver works with the centre of mass, not the Transform's origin; WriteBack takes the
    // offset off again.
    b.x = t.position() + b.q * b.comOffset;
    b.xPrev = b.x;
    b.qPrev = b.q;
    b.v = rb.velocity_;
    b.w = rb.angularVelocity_;
    b.invMass = 1.0f / rb.mass();
    // A vanishing inertia would divide by zero; an inverse of 0 instead means that the bone does
    // not turn about that axis.
    for (int k = 0; k < 3; ++k) b.invInertia[k] = inertia[k] > 1e-12f ? 1.0f / inertia[k] : 0.0f;
    b.gravity = rb.useGravity();
    b.linearDrag = rb.drag();
    b.angularDrag = rb.angularDrag();
    // The solids become at most kMaxPoints sample points, relative to the centre of mass, with a
    // radius in w. reach is the radius of a ball around the centre of mass that holds the points
    // kept; Step picks candidates with it.
    for (int c : r.solids) {
        const ColliderRec& cr = impl.colliders[static_cast<size_t>(c)];
        b.mask |= static_cast<uint32_t>(Physics::CollisionMask(cr.layer));
        const Vec3 centre = FromBt(cr.local.getOrigin());
        const Quat rot = FromBt(cr.local.getRotation());
        auto point = [&b](const Vec3& p, float radius) {
            if (b.pointCount == kMaxPoints) return;
            b.points[static_cast<size_t>(b.pointCount++)] = Vec4(p, radius);
            b.reach = std::max(b.reach, glm::length(p) + radius);
        };
        const ScaledShape& g = cr.geom;
        if (g.kind == ColliderShape::Kind::Sphere) {
            point(centre, g.radius);
        } else if (g.kind == ColliderShape::Kind::Capsule) {
            // Balls at both ends and the middle stand for the capsule; the middle one catches
            // solids that touch between the ends.
            const Vec3 core = rot * Unit(g.axis) * g.halfHeight;
            point(centre - core, g.radius);
            point(centre, g.radius);
            point(centre + core, g.radius);
        } else {
            // The bits of k choose the signs of a corner: k = 5, binary 101, gives +x, -y, +z.
            for (int k = 0; k < 8; ++k)
                point(centre + rot * Vec3((k & 1) ? g.halfExtents.x : -g.halfExtents.x,
                                          (k & 2) ? g.halfExtents.y : -g.halfExtents.y,
                                          (k & 4) ? g.halfExtents.z : -g.halfExtents.z),
                      0.0f);
        }
    }
    for (const Transform* p = t.parent(); p; p = p->parent()) ++b.depth;
    // Step takes a differing version as a pose set from outside, so the pose just read is marked
    // as seen.
    r.seenVersion = t.version();
    dirty_ = true;
}

void RagdollSim::Reserve(size_t bones) {
    // Every per-bone array grows at once, so that a battle's new peak of
    // falling figures allocates in one step, not in one step per array.
    bones_.reserve(bones);
    joints_.reserve(bones);
    ends_.reserve(bones);
    order_.reserve(bones);
    uf_.reserve(bones);
    islandSpeed_.reserve(bones);
    candidates_.reserve(bones * 2);
    contacts_.reserve(bones * 8);
}

void RagdollSim::ReleaseIdleMemory() {
    bones_.shrink_to_fit();
    joints_.shrink_to_fit();
    // The rest is made again at the next step.
    for (auto* v : {&order_, &uf_}) std::vector<int>().swap(*v);
    // Swapping with an empty vector gives the storage up, which clear() would not do.
    std::vector<float>().swap(islandSpeed_);
    std::vector<Ends>().swap(ends_);
    std::vector<Solid>().swap(solids_);
    std::vector<Candidate>().swap(candidates_);
    std::vector<Contact>().swap(contacts_);
    // order_, uf_ and islandSpeed_ get their size in Rebuild, so the next Step must run it even if
    // no bone came or went.
    dirty_ = true;
}

void RagdollSim::RemoveBone(PhysicsImpl& impl, int body) {
    BodyRec& r = impl.bodies[static_cast<size_t>(body)];
    const int slot = r.doll;
    if (slot < 0) return;
    // While simulated, the velocity lives in the slot, so it is handed to the Rigidbody before
    // FreeSlot overwrites it.
    if (r.rb) {
        r.rb->velocity_ = bones_[static_cast<size_t>(slot)].v;
        r.rb->angularVelocity_ = bones_[static_cast<size_t>(slot)].w;
    }
    FreeSlot(bones_, r.doll, [&impl](const Bone& moved, int to) { impl.bodies[static_cast<size_t>(moved.body)].doll = to; });
    // Island numbers are slot numbers and go stale when a bone moves. Joints name bodies, not
    // slots, and need no change.
    dirty_ = true;
}

void RagdollSim::AddJoint(PhysicsImpl& impl, int rec, const btTransform& frameA, const btTransform& frameB) {
    JointRec& jr = impl.joints[static_cast<size_t>(rec)];
    Joint& j = TakeSlot(joints_, jr.doll);
    dirty_ = true;
    // Lets RemoveJoint find the owner of a joint that FreeSlot has moved.
    j.rec = rec;
    j.bodyA = jr.bodyA;
    j.bodyB = jr.bodyB;
    j.anchorA = FromBt(frameA.getOrigin());
    j.frameA = FromBt(frameA.getRotation());
    j.anchorB = FromBt(frameB.getOrigin());
    j.frameB = FromBt(frameB.getRotation());
    const ConfigurableJoint& c = *jr.joint;
    const JointMotion lin[3] = {c.xMotion, c.yMotion, c.zMotion};
    const JointMotion ang[3] = {c.angularXMotion, c.angularYMotion, c.angularZMotion};
    for (int k = 0; k < 3; ++k) {
        j.linear[k] = static_cast<uint8_t>(lin[k]);
        j.angular[k] = static_cast<uint8_t>(ang[k]);
    }
    // A negative limit would give the clamp in SolveJoint a lower bound above its upper one, which
    // std::clamp does not allow.
    j.linearLimit = std::max(c.linearLimit, 0.0f);
    constexpr float d2r = math::kDeg2Rad;
    // The sine of half the angle is what a unit quaternion holds in its vector part, so SolveJoint
    // can compare limits without inverse trigonometry. It rises all the way from -180 to 180
    // degrees, which keeps the order of angles: 60 gives 0.5, 90 gives 0.707.
    auto halfSine = [](float degrees) { return std::sin(0.5f * std::clamp(degrees, -180.0f, 180.0f) * d2r); };
    j.twistLo = halfSine(std::min(c.lowAngularXLimit, c.highAngularXLimit));
    j.twistHi = halfSine(std::max(c.lowAngularXLimit, c.highAngularXLimit));
    // SolveJoint divides by the squares of the swing limits; the floor keeps a limit of 0 degrees
    // from dividing by zero.
    j.swingY = std::max(halfSine(std::abs(c.angularYLimit)), 1e-4f);
    j.swingZ = std::max(halfSine(std::abs(c.angularZLimit)), 1e-4f);
}

void RagdollSim::RemoveJoint(PhysicsImpl& impl, int rec) {
    JointRec& jr = impl.joints[static_cast<size_t>(rec)];
    if (jr.doll < 0) return;
    FreeSlot(joints_, jr.doll, [&impl](const Joint& moved, int to) { impl.joints[static_cast<size_t>(moved.rec)].doll = to; });
    dirty_ = true;
}

// ---- the Rigidbody API ------------------------------------------------------

Vec3 RagdollSim::Velocity(int slot, bool angular) const {
    const Bone& b = bones_[static_cast<size_t>(slot)];
    return angular ? b.w : b.v;
}

void RagdollSim::SetVelocity(int slot, const Vec3& v, bool angular) {
    Bone& b = bones_[static_cast<size_t>(slot)];
    (angular ? b.w : b.v) = v;
    // Setting zero leaves a sleeping bone asleep, as falling asleep has already zeroed its
    // velocity.
    if (v != Vec3(0)) Wake(slot);
}

void RagdollSim::AddForce(int slot, const Vec3& f, bool torque) {
    // Summed until the next Step, which applies the total over its whole dt and clears it. Step
    // passes over sleeping bones, so without the wake the force would just wait.
    Bone& b = bones_[static_cast<size_t>(slot)];
    (torque ? b.torque : b.force) += f;
    Wake(slot);
}

void RagdollSim::AddVelocity(int slot, const Vec3& dv, bool torque, bool impulse) {
    Bone& b = bones_[static_cast<size_t>(slot)];
    // A linear dv is taken as a velocity change whatever `impulse` says. An angular impulse is
    // turned into the bone's axes, scaled by the principal inverse inertia and turned back.
    if (!torque) {
        b.v += dv;
    } else if (impulse) {
        b.w += b.q * (b.invInertia * (glm::conjugate(b.q) * dv));
    } else {
        b.w += dv;
    }
    Wake(slot);
}

void RagdollSim::Place(int slot, const Vec3* position, const Quat* rotation) {
    Bone& b = bones_[static_cast<size_t>(slot)];
    if (rotation) b.q = glm::normalize(*rotation);
    // Without a position, the origin comes from the new rotation and the next line cancels it: the
    // centre of mass stays put and the bone turns about it.
    const Vec3 origin = position ? *position : b.x - b.q * b.comOffset;
    b.x = origin + b.q * b.comOffset;
    Wake(slot);
}

bool RagdollSim::Sleeping(int slot) const { return bones_[static_cast<size_t>(slot)].asleep; }

void RagdollSim::Wake(int slot) {
    if (dirty_) {  // islands are redone before the next step, from each bone's state
        bones_[static_cast<size_t>(slot)].asleep = false;
        bones_[static_cast<size_t>(slot)].still = 0;
        return;
    }
    const int island = bones_[static_cast<size_t>(slot)].island;
    // The island's clock `still` is kept on its root bone, whose slot is the island number. An
    // awake island with a clock at zero has nothing to reset, which spares the walk over all bones
    // when several forces arrive in one step.
    if (!bones_[static_cast<size_t>(slot)].asleep && bones_[static_cast<size_t>(island)].still == 0) return;
    for (Bone& b : bones_)
        if (b.island == island) {
            b.asleep = false;
            b.still = 0;
        }
}

// ---- the step -----------------------------------------------------------------

void RagdollSim::Rebuild(PhysicsImpl& impl) {
    dirty_ = false;
    order_.clear();
    for (size_t i = 0; i < bones_.size(); ++i) order_.push_back(static_cast<int>(i));
    // Parents come before their descendants, because WriteBack sets world poses and a parent moved
    // later would carry its children along. Ties go by body number, so the order does not depend
    // on the slots.
    std::sort(order_.begin(), order_.end(), [this](int a, int b) {
        const Bone& l = bones_[static_cast<size_t>(a)];
        const Bone& r = bones_[static_cast<size_t>(b)];
        return l.depth != r.depth ? l.depth < r.depth : l.body < r.body;
    });
    // Islands: bones joined directly or through others share a representative.
    uf_.resize(bones_.size());
    for (size_t i = 0; i < bones_.size(); ++i) uf_[i] = static_cast<int>(i);
    // Follows the links to the root, pointing the entries it visits at their grandparents so that
    // later lookups are shorter.
    auto find = [this](int i) {
        while (uf_[static_cast<size_t>(i)] != i) i = uf_[static_cast<size_t>(i)] = uf_[static_cast<size_t>(uf_[static_cast<size_t>(i)])];
        return i;
    };
    // A joint to the world or to a body outside the ragdolls links no two bones, so two figures
    // tied to the same post still sleep apart.
    for (const Joint& j : joints_) {
        if (j.bodyB < 0) continue;
        const int a = impl.bodies[static_cast<size_t>(j.bodyA)].doll, b = impl.bodies[static_cast<size_t>(j.bodyB)].doll;
        if (a < 0 || b < 0) continue;
        const int ra = find(a), rb = find(b);
        if (ra != rb) uf_[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
    }
    // An island sleeps on only if all its bones slept; its still time is its
    // least still bone's.
    islandSpeed_.assign(bones_.size(), 0.0f);
    for (size_t i = 0; i < bones_.size(); ++i) {
        const int root = find(static_cast<int>(i));
        bones_[i].island = root;
        float& s = islandSpeed_[static_cast<size_t>(root)];  // here: 1 = some bone awake
        if (!bones_[i].asleep) s = 1;
    }
    for (size_t i = 0; i < bones_.size(); ++i) {
        Bone& b = bones_[i];
        if (islandSpeed_[static_cast<size_t>(b.island)] > 0) b.asleep = false;
        Bone& root = bones_[static_cast<size_t>(b.island)];
        root.still = std::min(root.still, b.still);
    }
}

void RagdollSim::GatherSolids(PhysicsImpl& impl) {
    solids_.clear();
    // The layers that some awake bone may hit; solids on other layers are left out of the list.
    uint32_t wanted = 0;
    for (const Bone& b : bones_)
        if (!b.asleep) wanted |= b.mask;
    if (!wanted) return;
    auto add = [&](const ColliderRec& cr) {
        if (!cr.collider || cr.trigger || !(wanted & (1u << cr.layer))) return;
        Solid s;
        s.kind = cr.geom.kind;
        s.centre = FromBt(cr.world.getOrigin());
        s.rotation = FromBt(cr.world.getRotation());
        s.half = cr.geom.halfExtents;
        s.radius = cr.geom.radius;
        s.halfHeight = cr.geom.halfHeight;
        s.axis = cr.geom.axis;
        s.layerBit = 1u << cr.layer;
        btVector3 mn, mx;
        ShapeAabb(cr, mn, mx);
        s.min = FromBt(mn);
        s.max = FromBt(mx);
        solids_.push_back(s);
    };
    for (int c : impl.staticColliders) {
        const ColliderRec& cr = impl.colliders[static_cast<size_t>(c)];
        if (cr.body < 0 && !cr.dirty) add(cr);
    }
    for (int b : impl.kinematicSolids)
        for (int c : impl.bodies[static_cast<size_t>(b)].solids) add(impl.colliders[static_cast<size_t>(c)]);
}

// Moves point rA of a by d relative to point rB of b, sharing d by how easily each point yields,
// turning included. A slot of -1 has weight 0 and stays put. With weights 1 and 3 and d 0.4 long,
// the push is 0.1: a's point goes about 0.1 along d and b's 0.3 against it.
void RagdollSim::Correct(int a, int b, const Vec3& rA, const Vec3& rB, const Vec3& d) {
    const float c = glm::length(d);
    if (c < 1e-7f) return;
    const Vec3 n = d / c;
    auto weight = [this](int slot, const Vec3& r, const Vec3& n) {
        if (slot < 0) return 0.0f;
        const Bone& o = bones_[static_cast<size_t>(slot)];
        const Vec3 rn = glm::cross(r, n);
        return o.invMass + glm::dot(rn, o.invInertiaWorld * rn);
    };
    const float w = weight(a, rA, n) + weight(b, rB, n);
    if (w <= 0) return;
    const Vec3 p = n * (c / w);
    if (a >= 0) {
        Bone& o = bones_[static_cast<size_t>(a)];
        o.x += p * o.invMass;
        o.q = Turned(o.q, o.invInertiaWorld * glm::cross(rA, p));
    }
    if (b >= 0) {
        Bone& o = bones_[static_cast<size_t>(b)];
        o.x -= p * o.invMass;
        o.q = Turned(o.q, -(o.invInertiaWorld * glm::cross(rB, p)));
    }
}

// The angular twin of Correct: turns a by phi relative to b. Positions stay as they are, so the
// anchors may part and have to be corrected afterwards.
void RagdollSim::Rotate(int a, int b, const Vec3& phi) {
    const float theta = glm::length(phi);
    if (theta < 1e-7f) return;
    const Vec3 n = phi / theta;
    auto weight = [this](int slot, const Vec3& n) {
        if (slot < 0) return 0.0f;
        const Bone& o = bones_[static_cast<size_t>(slot)];
        return glm::dot(n, o.invInertiaWorld * n);
    };
    const float w = weight(a, n) + weight(b, n);
    if (w <= 0) return;
    const Vec3 p = n * (theta / w);
    if (a >= 0) {
        Bone& o = bones_[static_cast<size_t>(a)];
        o.q = Turned(o.q, o.invInertiaWorld * p);
    }
    if (b >= 0) {
        Bone& o = bones_[static_cast<size_t>(b)];
        o.q = Turned(o.q, -(o.invInertiaWorld * p));
    }
}

void RagdollSim::SolveJoint(const Joint& j, const Ends& ends) {
    const int a = ends.a, b = ends.b;
    // Bones joined to each other share an island and its sleep, so one sleeping end is enough to
    // skip the joint.
    if ((a >= 0 && bones_[static_cast<size_t>(a)].asleep) || (b >= 0 && bones_[static_cast<size_t>(b)].asleep)) return;
    auto pose = [&](int slot, Vec3& x, Quat& q) {
        if (slot >= 0) {
            x = bones_[static_cast<size_t>(slot)].x;
            q = bones_[static_cast<size_t>(slot)].q;
        } else {
            x = ends.x;
            q = ends.q;
        }
    };
    Vec3 xA, xB;
    Quat qA, qB;
    pose(a, xA, qA);
    pose(b, xB, qB);
    using M = JointMotion;
    // The connected body's joint frame relative to this one's, as a swing
    // times a twist about the joint's axis; limits are compared as sines of
    // half angles (exact for the twist, a close ellipse for the swing).
    {
        const Quat jA = qA * j.frameA, jB = qB * j.frameB;
        Quat rel = glm::conjugate(jA) * jB;
        // q and -q are the same turn. A positive w picks the shorter one and lets the steps below
        // rebuild w as a positive root.
        if (rel.w < 0) rel = Quat(-rel.w, -rel.x, -rel.y, -rel.z);
        const float tl = std::sqrt(rel.w * rel.w + rel.x * rel.x);
        // At a swing of 180 degrees the twist is undefined and tl is near zero, so no twist is
        // assumed.
        Quat twist = tl > 1e-6f ? Quat(rel.w / tl, rel.x / tl, 0, 0) : Quat(1, 0, 0, 0);
        Quat swing = rel * glm::conjugate(twist);
        if (swing.w < 0) swing = Quat(-swing.w, -swing.x, -swing.y, -swing.z);
        bool changed = false;
        const M mt = static_cast<M>(j.angular[0]);
        if (mt != M::Free) {
            const float lo = mt == M::Locked ? 0.0f : j.twistLo, hi = mt == M::Locked ? 0.0f : j.twistHi;
            // With limits of -20 and 40 degrees (sines -0.174 and 0.342), a twist of 60 has x =
            // 0.5 and is cut to 0.342, which is 40 degrees.
            const float x = std::clamp(twist.x, lo, hi);
            if (x != twist.x) {
                twist = Quat(std::sqrt(std::max(1.0f - x * x, 0.0f)), x, 0, 0);
                changed = true;
            }
        }
        const M my = static_cast<M>(j.angular[1]), mz = static_cast<M>(j.angular[2]);
        float y = swing.y, z = swing.z;
        if (my == M::Locked) y = 0;
        if (mz == M::Locked) z = 0;
        const bool limY = my == M::Limited, limZ = mz == M::Limited;
        if (limY || limZ) {
            // An elliptic cone; a free axis only bounds the other.
            const float e = (limY ? (y * y) / (j.swingY * j.swingY) : 0.0f) + (limZ ? (z * z) / (j.swingZ * j.swingZ) : 0.0f);
            // Outside the cone the limited parts shrink by one factor, which lands them on its
            // edge. With both limits 0.5 and y = z = 0.4, e is 1.28 and k 0.884, so each becomes
            // 0.354.
            if (e > 1.0f) {
                const float k = 1.0f / std::sqrt(e);
                if (limY) y *= k;
                if (limZ) z *= k;
            }
        }
        // swing.x is zero but for rounding. It is cleared without counting as a change, so a joint
        // within its limits gets no push.
        if (y != swing.y || z != swing.z || swing.x != 0) {
            if (y != swing.y || z != swing.z) changed = true;
            const float rest = std::max(1.0f - y * y - z * z, 0.0f);
            swing = Quat(std::sqrt(rest), 0, y, z);
        }
        if (changed) {
            // The world turn that takes B's joint frame to the allowed one. Twice its vector part
            // is close to the rotation vector for small angles and falls short for large ones, so
            // a big error takes more than one substep to close.
            Quat d = jA * (swing * twist) * glm::conjugate(jB);
            if (d.w < 0) d = Quat(-d.w, -d.x, -d.y, -d.z);
            Rotate(b, a, Vec3(d.x, d.y, d.z) * 2.0f);
            // Rotate has turned the bones, and the anchors below hang on the new rotations.
            pose(a, xA, qA);
            pose(b, xB, qB);
        }
    }
    // The anchors: B's end is brought to A's along the locked and limited axes.
    const Vec3 rA = qA * j.anchorA, rB = qB * j.anchorB;
    const Vec3 pA = xA + rA, pB = xB + rB;
    const Quat jA = qA * j.frameA;
    const Vec3 off = glm::conjugate(jA) * (pB - pA);
    Vec3 err(0);
    for (int k = 0; k < 3; ++k) {
        const M m = static_cast<M>(j.linear[k]);
        // The offset is measured in A's joint frame. A limit of 0.1 and an offset of 0.25 give a
        // target of 0.1 and an error of -0.15; a free axis, or an offset within the limit, gives
        // 0.
        const float target = m == M::Locked ? 0.0f : m == M::Limited ? std::clamp(off[k], -j.linearLimit, j.linearLimit) : off[k];
        err[k] = target - off[k];
    }
    Correct(b, a, rB, rA, jA * err);
}

void RagdollSim::Step(PhysicsImpl& impl, float dt, int substeps) {
    // Written as !(dt > 0) so that a NaN is turned away along with zero and negative steps.
    if (bones_.empty() || !(dt > 0)) return;
    if (dirty_) Rebuild(impl);
    const Vec3 gravity = Physics::gravity();
    // Game code may have placed a bone (or the figure) since the last step.
    for (Bone& b : bones_) {
        const BodyRec& r = impl.bodies[static_cast<size_t>(b.body)];
        const Transform& t = r.rb->transform();
        if (t.version() == r.seenVersion) continue;
        // The Transform's pose replaces the bone's own, while the velocity is kept.
        b.q = glm::normalize(t.rotation());
        b.x = t.position() + b.q * b.comOffset;
        if (b.asleep) Wake(static_cast<int>(&b - bones_.data()));
    }
    GatherSolids(impl);
    // The joints' ends this step; an end outside the ragdolls holds its side
    // where its transform is, one without a body is the world.
    ends_.clear();
    for (const Joint& j : joints_) {
        Ends e;
        e.a = impl.bodies[static_cast<size_t>(j.bodyA)].doll;
        if (j.bodyB >= 0) {
            const BodyRec& r = impl.bodies[static_cast<size_t>(j.bodyB)];
            e.b = r.doll;
            if (e.b < 0) {
                const Transform& t = r.rb->transform();
                e.q = t.rotation();
                e.x = t.position() + e.q * FromBt(r.com.getOrigin());
            }
        }
        ends_.push_back(e);
    }
    // What each awake bone may touch this step.
    candidates_.clear();
    for (size_t i = 0; i < bones_.size(); ++i) {
        Bone& b = bones_[i];
        if (b.asleep) continue;
        // Forces act over the step.
        b.v += b.force * (b.invMass * dt);
        b.w += b.q * (b.invInertia * (glm::conjugate(b.q) * b.torque)) * dt;
        b.force = b.torque = Vec3(0);
        if (!b.pointCount) continue;
        // The candidates serve all substeps, so the reach includes the step's travel: 0.3 m of
        // reach at 6 m/s for 0.02 s gives 0.3 + 0.12 + 0.05 = 0.47.
        const float reach = b.reach + glm::length(b.v) * dt + kMargin;
        for (size_t s = 0; s < solids_.size(); ++s) {
            const Solid& o = solids_[s];
            if (!(b.mask & o.layerBit)) continue;
            if (b.x.x + reach < o.min.x || b.x.y + reach < o.min.y || b.x.z + reach < o.min.z ||
                b.x.x - reach > o.max.x || b.x.y - reach > o.max.y || b.x.z - reach > o.max.z)
                continue;
            candidates_.push_back({static_cast<int>(i), static_cast<int>(s)});
        }
    }
    const int n = std::max(substeps, 1);
    const float h = dt / static_cast<float>(n);
    for (int step = 0; step < n; ++step) {
        for (Bone& b : bones_) {
            if (b.asleep) continue;
            b.xPrev = b.x;
            b.qPrev = b.q;
            if (b.gravity) b.v += gravity * h;
            b.x += b.v * h;
            b.q = Turned(b.q, b.w * h);
            // Held fixed through this substep's corrections, although they turn the bone a little
            // further.
            b.invInertiaWorld = WorldInverse(b.q, b.invInertia);
        }
        // Joints go first, so that a bone they pull into the ground is pushed out again within the
        // same substep.
        for (size_t k = 0; k < joints_.size(); ++k) SolveJoint(joints_[k], ends_[k]);
        SolveContacts();
        for (Bone& b : bones_) {
            if (b.asleep) continue;
            // Joint and contact corrections change only poses; they reach the velocity through
            // this difference, which replaces the one from before the solve.
            b.v = (b.x - b.xPrev) / h;
            Quat dq = b.q * glm::conjugate(b.qPrev);
            if (dq.w < 0) dq = Quat(-dq.w, -dq.x, -dq.y, -dq.z);
            b.w = Vec3(dq.x, dq.y, dq.z) * (2.0f / h);
        }
        // Has to follow the loop above, which would overwrite the bounce and friction set here.
        ContactVelocities(h, gravity);
    }
    // Drag d per second: v' = v * exp(-d * dt), as Bullet's damping. A bone
    // whose state went bad (a blow beyond any measure) stops where it was last
    // shown.
    for (Bone& b : bones_) {
        if (b.asleep) continue;
        // One test covers all the values: a NaN or an infinity in any term leaves the sum not
        // finite.
        if (!std::isfinite(b.x.x + b.x.y + b.x.z + b.q.w + b.q.x + b.q.y + b.q.z + b.v.x + b.v.y + b.v.z + b.w.x +
                           b.w.y + b.w.z)) {
            const Transform& t = impl.bodies[static_cast<size_t>(b.body)].rb->transform();
            b.q = glm::normalize(t.rotation());
            b.x = t.position() + b.q * b.comOffset;
            b.v = b.w = Vec3(0);
        }
        // Being exponential, the decay does not depend on how time is cut into steps: a drag of 2
        // over 0.02 s keeps 0.961 of the velocity.
        b.v *= std::exp(-b.linearDrag * dt);
        b.w *= std::exp(-b.angularDrag * dt);
    }
    // Islands at rest long enough go to sleep.
    std::fill(islandSpeed_.begin(), islandSpeed_.end(), 0.0f);
    for (const Bone& b : bones_) {
        if (b.asleep) continue;
        float& s = islandSpeed_[static_cast<size_t>(b.island)];
        // Speeds as fractions of the sleep limits, the greatest in the island counting. 0.1 m/s
        // and 0.3 rad/s give 0.5 and 0.75, so the result is 0.75, which is below 1 and counts as
        // rest.
        s = std::max({s, glm::length(b.v) / kSleepLinear, glm::length(b.w) / kSleepAngular});
    }
    for (size_t i = 0; i < bones_.size(); ++i) {
        Bone& root = bones_[i];
        if (root.island != static_cast<int>(i) || root.asleep) continue;
        // Time adds up on the root alone, and one fast bone sets it back to zero. With steps of
        // 0.02 s, an island sleeps after about 25 quiet ones.
        root.still = islandSpeed_[i] < 1.0f ? root.still + dt : 0.0f;
    }
    for (Bone& b : bones_) {
        if (b.asleep) continue;
        if (bones_[static_cast<size_t>(b.island)].still >= kSleepTime) {
            b.asleep = true;
            b.v = b.w = Vec3(0);
        }
    }
    WriteBack(impl);
}

void RagdollSim::SolveContacts() {
    contacts_.clear();
    for (const Candidate& c : candidates_) {
        Bone& b = bones_[static_cast<size_t>(c.bone)];
        const Solid& o = solids_[static_cast<size_t>(c.solid)];
        for (int k = 0; k < b.pointCount; ++k) {
            // Each point sees the corrections of the points before it.
            const Vec4& sample = b.points[static_cast<size_t>(k)];
            const float r = sample.w;
            const Vec3 p = b.x + b.q * Vec3(sample);
            Vec3 nrm;
            float depth;
            if (!Penetration(o.min, o.max, o.kind, o.centre, o.rotation, o.half, o.radius, o.halfHeight, o.axis, p, r,
                             nrm, depth))
                continue;
            // The point of the bone deepest in the solid, seen from the centre of mass. bodyPoint
            // is the same in the bone's frame, so it can be followed through the turns that
            // Correct makes.
            const Vec3 lever = p - nrm * r - b.x;
            const Vec3 bodyPoint = glm::conjugate(b.q) * lever;
            // The approach speed, negative toward the solid. It is taken here because Step
            // replaces the velocity before ContactVelocities needs it for the bounce.
            const float vnBefore = glm::dot(b.v + glm::cross(b.w, lever), nrm);
            const Vec3 rn = glm::cross(lever, nrm);
            // The same weight as in Correct, so lambda is the size of the push made there: a depth
            // of 0.01 and w of 0.5 give 0.02. ContactVelocities bounds friction with it.
            const float w = b.invMass + glm::dot(rn, b.invInertiaWorld * rn);
            Correct(c.bone, -1, lever, Vec3(0), nrm * depth);
            const float lambda = w > 0 ? depth / w : 0.0f;
            // Static friction: the touching point keeps its place on the solid
            // while the push along the normal could hold it there.
            const Vec3 now = b.x + b.q * bodyPoint;
            // How far the point has slid along the surface since the substep began. At a depth of
            // 10 mm a slide under 3 mm is taken back; a longer one is left for ContactVelocities
            // to slow.
            Vec3 slip = now - (b.xPrev + b.qPrev * bodyPoint);
            slip -= nrm * glm::dot(slip, nrm);
            const Vec3 lever2 = now - b.x;
            if (glm::length(slip) < kFriction * depth) Correct(c.bone, -1, lever2, Vec3(0), -slip);
            contacts_.push_back({c.bone, lever2, nrm, lambda, vnBefore});
        }
    }
}

void RagdollSim::ContactVelocities(float h, const Vec3& gravity) {
    // The speed gravity gives in two substeps. Approaches no faster than this count as resting and
    // get no bounce: 0.098 m/s at 9.81 m/s2 and h = 0.005 s.
    const float slow = 2.0f * glm::length(gravity) * h;
    for (const Contact& c : contacts_) {
        Bone& b = bones_[static_cast<size_t>(c.bone)];
        const Vec3 vc = b.v + glm::cross(b.w, c.r);
        const float vn = glm::dot(c.n, vc);
        const Vec3 vt = vc - c.n * vn;
        Vec3 dv(0);
        const float vtLen = glm::length(vt);
        // Capped at the sliding speed, so that friction can stop the slide but not reverse it.
        if (vtLen > 1e-6f) dv -= vt * (std::min(kFriction * c.lambda / h, vtLen) / vtLen);
        const float bounce = std::abs(c.vnBefore) > slow ? std::max(-kRestitution * c.vnBefore, 0.0f) : 0.0f;
        // Without a bounce, only an approaching speed is removed and a bone already leaving is
        // left alone. With one, the normal speed is set to the bounce either way.
        if (vn < bounce || bounce > 0) dv += c.n * (bounce - vn);
        const float m = glm::length(dv);
        if (m < 1e-7f) continue;
        const Vec3 u = dv / m;
        const Vec3 ru = glm::cross(c.r, u);
        const float w = b.invMass + glm::dot(ru, b.invInertiaWorld * ru);
        // The impulse that changes the contact point's velocity along u by m, with the turning it
        // causes counted in w.
        const Vec3 p = u * (m / w);
        b.v += p * b.invMass;
        b.w += b.invInertiaWorld * glm::cross(c.r, p);
    }
}

void RagdollSim::WriteBack(PhysicsImpl& impl) {
    for (int slot : order_) {
        const Bone& b = bones_[static_cast<size_t>(slot)];
        if (b.asleep) continue;
        BodyRec& r = impl.bodies[static_cast<size_t>(b.body)];
        Transform& t = r.rb->transform();
        t.SetPositionAndRotation(b.x - b.q * b.comOffset, b.q);
        // Marks this write as the solver's own; otherwise the next Step would take it for a pose
        // set by game code.
        r.seenVersion = t.version();
        // The colliders' poses, for the trigger trees and queries: a tree no
        // trigger reads is brought up to date when one needs it again.
        const btTransform pose(ToBt(b.q), ToBt(b.x));
        for (int c : r.colliders) {
            ColliderRec& cr = impl.colliders[static_cast<size_t>(c)];
            cr.world = pose * cr.local;
            // The world pose is set either way. A leaf skipped here is out of date, which
            // treeBehind records; triggers still go on to UpdateColliderLeaf.
            if (!cr.trigger && cr.leaf && cr.tree == PhysicsImpl::TreeIndex(cr.layer, false, true) &&
                !impl.treeWanted[static_cast<size_t>(cr.tree)]) {
                impl.treeBehind[static_cast<size_t>(cr.tree)] = true;
                continue;
            }
            impl.UpdateColliderLeaf(c);
        }
    }
}

}  // namespace ink
