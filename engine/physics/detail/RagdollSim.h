#pragma once
// The falling ragdolls, simulated apart from Bullet.
//
// A bone switched on by Ragdoll::SetActive is a rigid body here (mass and
// inertia from its solid colliders), its ConfigurableJoints ball joints with
// the joints' limits taken as a twist range about the joint's axis and an
// elliptic swing cone (angular y and z), and its contacts those of its shapes
// against the static solids (and kinematic bodies' solids) that the collision
// matrix lets its layer touch. Bones never touch each other, other ragdolls or
// Bullet's dynamic bodies: falling bodies are for the eye, and nothing in the
// game hears of their contacts. The solver is position based: each physics
// step is cut into substeps (the joint solver iteration count), each of one
// pass over joints and contacts followed by a velocity pass for friction and
// restitution. A ragdoll whose bones all come to rest sleeps until something
// pushes one of them.
//
// Bone slots move when bones leave (the last slot takes the freed one);
// BodyRec::doll and JointRec::doll follow. Nothing allocates in a step once
// the arrays have grown to the battle's size.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

class btTransform;

namespace ink {

struct PhysicsImpl;

class RagdollSim {
public:
    // Bullet-free entry and exit of one body (PhysicsBuild.cpp calls these from
    // its rebuild): the pose comes from the body's transform, the velocities
    // from the component; on leaving, the velocities go back to the component.
    void AddBone(PhysicsImpl& impl, int body, const Vec3& inertia);
    void RemoveBone(PhysicsImpl& impl, int body);
    // A joint whose own body is a bone here; `rec` is its JointRec index, the
    // frames its ends in the two body frames (B: the world without a body).
    void AddJoint(PhysicsImpl& impl, int rec, const btTransform& frameA, const btTransform& frameB);
    void RemoveJoint(PhysicsImpl& impl, int rec);

    // The Rigidbody API on a bone (slot = BodyRec::doll).
    Vec3 Velocity(int slot, bool angular) const;
    void SetVelocity(int slot, const Vec3& v, bool angular);
    // Spread over the next step (ForceMode::Force; Acceleration comes in as a force).
    void AddForce(int slot, const Vec3& f, bool torque);
    // At once: a change of velocity (linear) or an impulse / velocity change (angular).
    void AddVelocity(int slot, const Vec3& dv, bool torque, bool impulse);
    void Place(int slot, const Vec3* position, const Quat* rotation);
    bool Sleeping(int slot) const;
    void Wake(int slot);
    Vec3 Center(int slot) const { return bones_[static_cast<size_t>(slot)].x; }

    // One physics step: integrate, solve, write the bones' transforms back
    // (parents first) and keep their colliders' poses current.
    void Step(PhysicsImpl& impl, float dt, int substeps);

    size_t BoneCount() const { return bones_.size(); }
    // Gives back the room of a larger battle's falls (PhysicsImpl::ReleaseIdleMemory).
    void ReleaseIdleMemory();

private:
    // A bone's solids touch the world through sample points with a radius: a
    // sphere's centre, a capsule's ends and middle, a box's corners.
    static constexpr int kMaxPoints = 16;
    struct Bone {
        int body = -1;  // BodyRec index
        Vec3 x{0, 0, 0};  // centre of mass
        Quat q{1, 0, 0, 0};
        Vec3 v{0, 0, 0}, w{0, 0, 0};
        Vec3 xPrev{0, 0, 0};
        Quat qPrev{1, 0, 0, 0};
        Vec3 comOffset{0, 0, 0};  // centre of mass in the object's unscaled frame
        float invMass = 1;
        Vec3 invInertia{1, 1, 1};  // body frame, principal
        glm::mat3 invInertiaWorld{1.0f};  // world, at the start of the substep
        bool gravity = true;
        float linearDrag = 0, angularDrag = 0;
        Vec3 force{0, 0, 0}, torque{0, 0, 0};  // for the next step
        std::array<Vec4, kMaxPoints> points{};  // body frame; w: radius
        int pointCount = 0;
        uint32_t mask = 0;     // layers its solids collide with
        float reach = 0;       // from x, the farthest point of its shapes
        int island = 0;        // slot of its ragdoll's representative bone
        float still = 0;       // seconds at rest
        bool asleep = false;
        int depth = 0;
    };
    struct Joint {
        int rec = -1;            // JointRec index
        int bodyA = -1, bodyB = -1;  // BodyRec indices; B -1: the world
        Vec3 anchorA{0, 0, 0}, anchorB{0, 0, 0};  // in the body frames (B: world without a body)
        Quat frameA{1, 0, 0, 0}, frameB{1, 0, 0, 0};
        uint8_t linear[3]{};     // JointMotion per axis
        uint8_t angular[3]{};
        float linearLimit = 0;
        // Sines of half the limit angles: twist low and high, swings.
        float twistLo = 0, twistHi = 0, swingY = 0, swingZ = 0;
    };
    // A static solid that bones may touch this step, in world space.
    struct Solid {
        ColliderShape::Kind kind;
        Vec3 centre;
        Quat rotation;
        Vec3 half;
        float radius, halfHeight;
        int axis;
        uint32_t layerBit;
        Vec3 min, max;
    };
    struct Candidate {
        int bone, solid;
    };
    struct Contact {
        int bone;
        Vec3 r, n;          // lever from the centre of mass, normal toward the bone
        float lambda;       // normal correction, metres of generalized mass
        float vnBefore;     // normal velocity before the substep
    };
    // A joint's ends this step: bone slots, or -1 with B's fixed pose (the
    // identity for the world).
    struct Ends {
        int a = -1, b = -1;
        Vec3 x{0, 0, 0};
        Quat q{1, 0, 0, 0};
    };

    void Reserve(size_t bones);
    void Rebuild(PhysicsImpl& impl);
    void GatherSolids(PhysicsImpl& impl);
    void SolveJoint(const Joint& j, const Ends& ends);
    void SolveContacts();
    void ContactVelocities(float h, const Vec3& gravity);
    void Correct(int a, int b, const Vec3& rA, const Vec3& rB, const Vec3& d);
    void Rotate(int a, int b, const Vec3& phi);
    void WriteBack(PhysicsImpl& impl);

    std::vector<Bone> bones_;
    std::vector<Joint> joints_;
    std::vector<int> order_;      // bone slots, parents first
    std::vector<int> uf_;         // island search
    std::vector<Ends> ends_;      // per joint, this step
    std::vector<Solid> solids_;
    std::vector<Candidate> candidates_;
    std::vector<Contact> contacts_;
    std::vector<float> islandSpeed_;
    bool dirty_ = true;  // order and islands to redo
};

}  // namespace ink
