/*
 * Holds a capsule's radius, height and axis, and packs them with the collider's centre into a
 * ColliderShape on request. The setters store a value and then call ShapeChanged; Deserialize
 * writes the fields without that call.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <string>

#include "engine/resources/Fields.h"

namespace ink {

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    // An axis out of range is clamped here, so 5 becomes 2, whereas Deserialize throws for it.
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
            // Read into a copy first, so that a number out of range throws before direction_ is
            // touched; it starts from the current axis.
            int axis = direction_;
            fields::Read(j, "direction", axis);
            if (axis < 0 || axis > 2)
                throw FieldError("field \"direction\": expected 0, 1 or 2, got " + std::to_string(axis));
            direction_ = axis;
        }
    }
}

}  // namespace ink
