/*
 * Holds a box's full size and hands it out as a ColliderShape; SetSize also calls ShapeChanged,
 * while Deserialize only stores the value.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/resources/Fields.h"

namespace ink {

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

}  // namespace ink
