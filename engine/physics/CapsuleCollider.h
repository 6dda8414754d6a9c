#pragma once
// A capsule along one local axis (`direction`: 0 = x, 1 = y, 2 = z): a cylinder
// of `radius` with hemispherical ends, `height` long end to end. The height is
// scaled by the scale along the axis, the radius by the larger of the other two.
// A height below twice the radius makes it a sphere.
#include "engine/physics/Collider.h"

namespace ink {

class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);

    ColliderShape shape() const override;
    // "radius", "height", "direction" (0, 1, 2 or "X", "Y", "Z").
    void Deserialize(const nlohmann::json& fields) override;
    std::string_view typeName() const override { return "CapsuleCollider"; }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace ink
