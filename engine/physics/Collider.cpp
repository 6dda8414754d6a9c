/*
 * Keeps a collider's record in the physics world in step with the component. OnEnable registers it
 * and stores the record's index, later changes just mark that record as out of date, and OnDisable
 * or the destructor removes it. A null world_ means unregistered, and setters then merely store
 * their values.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <utility>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsImpl.h"
#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"

namespace ink {

Collider::~Collider() {
    if (world_) world_->impl_->RemoveCollider(proxy_);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& c) {
    center_ = c;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_) world_->impl_->MarkCollider(proxy_);
}

// Starts at the collider's own object and climbs. A disabled Rigidbody is passed over, so an
// enabled one higher up can still own the collider.
const Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        auto* rb = t->gameObject().GetComponent<Rigidbody>();
        if (rb && rb->enabled()) return rb;
    }
    return nullptr;
}
Rigidbody* Collider::attachedRigidbody() {
    return const_cast<Rigidbody*>(std::as_const(*this).attachedRigidbody());
}

Bounds Collider::bounds() const {
    const ColliderShape s = shape();
    const ScaledShape g = ScaleShape(s, transform().lossyScale());
    const Vec3 c = transform().TransformPoint(s.center);
    const glm::mat3 m = glm::mat3_cast(transform().rotation());
    Vec3 e{0, 0, 0};
    switch (g.kind) {
        case ColliderShape::Kind::Box:
            // Each rotated local axis adds its absolute share to every world axis: half extents of
            // 1 turned 45 degrees about y give x = 0.71 + 0.71 = 1.41.
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < 3; ++row) e[row] += std::abs(m[col][row]) * g.halfExtents[col];
            break;
        case ColliderShape::Kind::Sphere:
            e = Vec3(g.radius);
            break;
        case ColliderShape::Kind::Capsule:
            // The segment's reach plus the radius: upright, with halfHeight 0.5 and radius 0.5,
            // this gives (0.5, 1, 0.5).
            e = glm::abs(m[g.axis]) * g.halfHeight + Vec3(g.radius);
            break;
    }
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

void Collider::Deserialize(const nlohmann::json& j) {
    bool trigger = isTrigger_;
    fields::Read(j, "isTrigger", trigger);
    isTrigger_ = trigger;
    fields::Read(j, "center", center_);
    bool on = enabled();
    fields::Read(j, "enabled", on);
    if (on != enabled()) SetEnabled(on);
}

void Collider::OnEnable() {
    world_ = PhysicsWorld::Current();
    if (world_) proxy_ = world_->impl_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->impl_->RemoveCollider(proxy_);
    // Cleared so that the destructor does not remove the record again.
    world_ = nullptr;
    proxy_ = -1;
}

}  // namespace ink
