/*
 * Keeps a sphere's radius and describes it, with the collider's centre, as a ColliderShape built
 * afresh on every shape() call, unscaled.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/resources/Fields.h"

namespace ink {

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

}  // namespace ink
