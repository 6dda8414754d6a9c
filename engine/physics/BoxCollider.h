#pragma once
// A box: `size` is its full extent along the object's local axes, centred on
// `center`; both are scaled by the object's scale.
#include "engine/physics/Collider.h"

namespace ink {

class BoxCollider : public Collider {
public:
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& size);

    ColliderShape shape() const override;
    void Deserialize(const nlohmann::json& fields) override;  // "size"
    std::string_view typeName() const override { return "BoxCollider"; }

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace ink
