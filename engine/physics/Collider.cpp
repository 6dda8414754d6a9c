#include "engine/physics/Collider.h"

#include <algorithm>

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

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        auto* rb = t->gameObject().GetComponent<Rigidbody>();
        if (rb && rb->enabled()) return rb;
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    const ColliderShape s = shape();
    const ScaledShape g = ScaleShape(s, transform().lossyScale());
    const Vec3 c = transform().TransformPoint(s.center);
    const glm::mat3 m = glm::mat3_cast(transform().rotation());
    Vec3 e{0, 0, 0};
    switch (g.kind) {
        case ColliderShape::Kind::Box:
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < 3; ++row) e[row] += std::abs(m[col][row]) * g.halfExtents[col];
            break;
        case ColliderShape::Kind::Sphere:
            e = Vec3(g.radius);
            break;
        case ColliderShape::Kind::Capsule:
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
    world_ = nullptr;
    proxy_ = -1;
}

// ---- the three shapes ----

void BoxCollider::SetSize(const Vec3& size) {
    size_ = size;
    ShapeChanged();
}
ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center();
    s.size = size_;
    return s;
}
void BoxCollider::Deserialize(const nlohmann::json& j) {
    Collider::Deserialize(j);
    fields::Read(j, "size", size_);
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}
ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center();
    s.radius = radius_;
    return s;
}
void SphereCollider::Deserialize(const nlohmann::json& j) {
    Collider::Deserialize(j);
    fields::Read(j, "radius", radius_);
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}
ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center();
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}
void CapsuleCollider::Deserialize(const nlohmann::json& j) {
    Collider::Deserialize(j);
    fields::Read(j, "radius", radius_);
    fields::Read(j, "height", height_);
    if (auto it = j.find("direction"); it != j.end()) {
        if (it->is_string()) {
            const std::string d = it->get<std::string>();
            if (d == "X" || d == "x") direction_ = 0;
            else if (d == "Y" || d == "y") direction_ = 1;
            else if (d == "Z" || d == "z") direction_ = 2;
            else throw FieldError("field \"direction\": expected 0, 1, 2 or \"X\", \"Y\", \"Z\", got \"" + d + "\"");
        } else {
            int axis = direction_;
            fields::Read(j, "direction", axis);
            if (axis < 0 || axis > 2)
                throw FieldError("field \"direction\": expected 0, 1 or 2, got " + std::to_string(axis));
            direction_ = axis;
        }
    }
}

}  // namespace ink
