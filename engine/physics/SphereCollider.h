#pragma once
// A sphere of `radius` around `center`; the radius is scaled by the largest of
// the object's three scale factors, so the shape stays a sphere.
#include "engine/physics/Collider.h"

namespace ink {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

    ColliderShape shape() const override;
    void Deserialize(const nlohmann::json& fields) override;  // "radius"
    std::string_view typeName() const override { return "SphereCollider"; }

private:
    float radius_ = 0.5f;
};

}  // namespace ink
