#pragma once
// A body that the physics moves. Its colliders are those on its object and on
// descendants without a closer Rigidbody (see Collider.h).
//
// Dynamic bodies (the default) fall, are pushed and write their pose back to
// their transform after every step. Kinematic bodies follow their transform and
// push dynamic ones without being pushed. Setting the transform of a dynamic
// body from game code places (teleports) the body there at the next step;
// contacts then push it out of whatever it overlaps.
//
// Upright crowds: a dynamic body whose height and tilt are frozen
// (FreezePositionY with FreezeRotationX and FreezeRotationZ) and whose only
// solid collider is a sphere or an upright capsule is moved only in the ground
// plane. Two such bodies are kept apart by moving their footprints apart after
// each step (positions only, shared by inverse mass) instead of by contact
// forces: a soldier walked into another parts in one step, forty dropped on
// one point part within six, and a crowd of thousands stays cheap. Bullet
// still handles their contacts with everything else (walls, the boss, door
// pieces). Such a body also ignores the ground under it (a contact with what
// lies wholly below its lowest point could not move it anyway).
//
// Removing the component (Destroy) removes the body; its colliders then belong
// to the next Rigidbody up the hierarchy, or become static.
#include <cstddef>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace ink {

class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, spread over the next step: dv = F * dt / mass
    Acceleration,    // m/s^2 over the next step, mass ignored: dv = a * dt
    Impulse,         // newton-seconds, at once: dv = J / mass
    VelocityChange,  // m/s, at once, mass ignored
};

// Flags; combine with |.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
// The flag with this name ("FreezePositionY", "FreezeRotation", "None", ...), or -1.
int FromName(std::string_view name);
}  // namespace RigidbodyConstraints

class Rigidbody : public Component {
public:
    ~Rigidbody() override;
    // From a pool of their own: a fighter's body is destroyed when it falls and
    // made again when its object is reused, and takes the fallen one's block.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    float mass() const { return mass_; }
    void SetMass(float mass);  // at least 1e-4
    float drag() const { return drag_; }
    void SetDrag(float drag);  // linear damping per second, 0..
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    int constraints() const { return constraints_; }
    void SetConstraints(int flags);

    // World-space velocities of the body. A body not yet in the physics world
    // keeps what is set and starts with it.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& w);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `position` along the line to the body's centre, falling off
    // linearly to nothing at `radius` (a radius of 0 means no fall-off). For the
    // direction only, the explosion is taken `upwardsModifier` lower, which tips
    // the push upward. Bodies farther than the radius get nothing.
    void AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    // Kinematic bodies move there during the next step (pushing what is in the
    // way); dynamic ones are placed there at the next step.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    bool IsSleeping() const;
    void WakeUp();

    // "mass", "drag", "angularDrag", "useGravity", "isKinematic",
    // "constraints" (a number, a flag name, or a list of flag names).
    void Deserialize(const nlohmann::json& fields) override;
    std::string_view typeName() const override { return "Rigidbody"; }
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsImpl;
    friend class RagdollSim;
    friend class Ragdoll;
    void Changed();

    PhysicsWorld* world_ = nullptr;  // set while registered
    int proxy_ = -1;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = RigidbodyConstraints::None;
    bool ragdollBone_ = false;  // switched on by Ragdoll::SetActive: simulated as a ragdoll bone while dynamic
    // Values kept while the body is outside the physics world.
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
};

}  // namespace ink
