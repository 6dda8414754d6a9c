/*
 * Holds a body's settings and links them to the physics world through a proxy index. From OnEnable
 * to OnDisable world_ is set if an engine runs: setters store their value and mark the proxy
 * through Changed, while velocities, forces and moves go straight to PhysicsImpl. Without a world,
 * velocities stay in the members, moves go to the transform and forces are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/BlockPool.h"
#include "engine/physics/detail/PhysicsImpl.h"
#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"

namespace ink {

namespace RigidbodyConstraints {
// Exact, case-sensitive match. "None" returns 0, so callers must test for a negative result, not
// for zero.
int FromName(std::string_view name) {
    struct Entry {
        std::string_view name;
        int flags;
    };
    static constexpr Entry kNames[] = {
        {"None", None},
        {"FreezePositionX", FreezePositionX},
        {"FreezePositionY", FreezePositionY},
        {"FreezePositionZ", FreezePositionZ},
        {"FreezeRotationX", FreezeRotationX},
        {"FreezeRotationY", FreezeRotationY},
        {"FreezeRotationZ", FreezeRotationZ},
        {"FreezePosition", FreezePosition},
        {"FreezeRotation", FreezeRotation},
        {"FreezeAll", FreezeAll},
    };
    for (const auto& e : kNames)
        if (e.name == name) return e.flags;
    return -1;
}
}  // namespace RigidbodyConstraints

namespace {
// Never destroyed: bodies owned by other statics may go after the end of main.
BlockPool& BodyMemory() {
    static BlockPool* pool = new BlockPool();
    return *pool;
}
}  // namespace

void* Rigidbody::operator new(std::size_t size) {
    // A throwing operator new must not return null, so an empty result from the pool becomes
    // bad_alloc.
    if (void* p = BodyMemory().Allocate(size, alignof(Rigidbody))) return p;
    throw std::bad_alloc();
}

void Rigidbody::operator delete(void* p) noexcept { BodyMemory().Free(p); }

// OnDisable clears world_, so the body is removed here only if it is still registered.
Rigidbody::~Rigidbody() {
    if (world_) world_->impl_->RemoveBody(proxy_);
}

void Rigidbody::Changed() {
    if (world_) world_->impl_->MarkBody(proxy_);
}

void Rigidbody::SetMass(float mass) {
    // The floor keeps the mass above zero, so dividing by it stays finite: SetMass(0) stores
    // 0.0001.
    mass_ = std::max(mass, 1e-4f);
    Changed();
}
void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    Changed();
}
void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    Changed();
}
void Rigidbody::SetUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    Changed();
}
void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    Changed();
}
void Rigidbody::SetConstraints(int flags) {
    if (flags == constraints_) return;
    // Drops bits that name no axis: FreezeAll is 126, so 127 is stored as 126.
    constraints_ = flags & RigidbodyConstraints::FreezeAll;
    Changed();
}

// The bool passed to PhysicsImpl selects the linear (false) or angular (true) velocity.
Vec3 Rigidbody::velocity() const { return world_ ? world_->impl_->BodyVelocity(proxy_, false) : velocity_; }
void Rigidbody::SetVelocity(const Vec3& v) {
    if (world_)
        world_->impl_->SetBodyVelocity(proxy_, v, false);
    else
        velocity_ = v;
}
Vec3 Rigidbody::angularVelocity() const {
    return world_ ? world_->impl_->BodyVelocity(proxy_, true) : angularVelocity_;
}
void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (world_)
        world_->impl_->SetBodyVelocity(proxy_, w, true);
    else
        angularVelocity_ = w;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (world_) world_->impl_->AddBodyForce(proxy_, force, mode, false);
}
void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (world_) world_->impl_->AddBodyForce(proxy_, torque, mode, true);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!world_) return;
    const Vec3 centre = world_->impl_->BodyCenter(proxy_);
    const float distance = glm::length(centre - position);
    // Also keeps the fall-off below from going negative.
    if (radius > 0 && distance > radius) return;
    // With force 100, radius 10 and the centre 4 away, the fall-off is 0.6 and the push 60.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // Only the direction uses the lowered point. For an explosion at the origin, a centre at (3,
    // 0, 0) and a modifier of 4, dir is (3, 4, 0), normalized to (0.6, 0.8, 0), while the distance
    // stays 3.
    Vec3 dir = centre - (position - Vec3(0, upwardsModifier, 0));
    const float len = glm::length(dir);
    // A centre on the lowered point gives no direction to normalize, so the push goes straight up.
    dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
    AddForce(dir * (force * falloff), mode);
}

void Rigidbody::MovePosition(const Vec3& position) {
    if (world_) world_->impl_->MoveBody(proxy_, &position, nullptr);
    else transform().SetPosition(position);
}
void Rigidbody::MoveRotation(const Quat& rotation) {
    if (world_) world_->impl_->MoveBody(proxy_, nullptr, &rotation);
    else transform().SetRotation(rotation);
}

bool Rigidbody::IsSleeping() const { return world_ && world_->impl_->BodySleeping(proxy_); }
void Rigidbody::WakeUp() {
    if (world_) world_->impl_->WakeBody(proxy_);
}

void Rigidbody::Deserialize(const nlohmann::json& j) {
    fields::Read(j, "mass", mass_);
    // The field is read straight into the member, past SetMass, so its lower limit is applied
    // again.
    mass_ = std::max(mass_, 1e-4f);
    fields::Read(j, "drag", drag_);
    fields::Read(j, "angularDrag", angularDrag_);
    fields::Read(j, "useGravity", useGravity_);
    fields::Read(j, "isKinematic", isKinematic_);
    auto it = j.find("constraints");
    if (it == j.end()) return;
    auto flag = [](const nlohmann::json& v) {
        if (!v.is_string()) throw FieldError("field \"constraints\": expected a flag name, got " + v.dump());
        int f = RigidbodyConstraints::FromName(v.get<std::string>());
        if (f < 0) throw FieldError("field \"constraints\": unknown flag " + v.dump());
        return f;
    };
    if (it->is_number_integer()) {
        constraints_ = it->get<int>() & RigidbodyConstraints::FreezeAll;
    } else if (it->is_string()) {
        constraints_ = flag(*it);
    } else if (it->is_array()) {
        int flags = 0;
        // Flags combine by OR, so duplicates do no harm: "FreezePositionY" (4) with
        // "FreezeRotation" (112) gives 116, and an empty list gives None.
        for (const auto& v : *it) flags |= flag(v);
        constraints_ = flags;
    } else {
        throw FieldError("field \"constraints\": expected a number, a flag name or a list of them, got " + it->dump());
    }
}

void Rigidbody::OnEnable() {
    world_ = PhysicsWorld::Current();
    // Without a running engine there is no world, and the body stays unregistered with proxy_ at
    // -1.
    if (world_) proxy_ = world_->impl_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    // Must run before the two resets, as it needs both the world and the proxy. Afterwards the
    // null world_ sends calls down their unregistered paths.
    if (world_) world_->impl_->RemoveBody(proxy_);
    world_ = nullptr;
    proxy_ = -1;
}

}  // namespace ink
