#pragma once
// Base of the box, sphere and capsule colliders. A collider gives its object a
// shape for contacts, trigger volumes and ray casts.
//
// Which body a collider belongs to: the nearest Rigidbody on its own object or
// on an ancestor (`attachedRigidbody()`); a collider with none is static. Solid
// colliders of one body move and collide as one; a trigger moves with its body
// but never pushes anything.
//
// Enabling: a disabled collider, or one on an inactive object, is not in the
// physics world at all. Changes (enable, trigger flag, size, centre, layer of
// the object) take effect at the next physics step.
#include "engine/core/Bounds.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace ink {

class Rigidbody;
class PhysicsWorld;

// The shape in the collider's local space, before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};  // box: full size along each local axis
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule: total height, hemispheres included
    int direction = 1;    // capsule axis: 0 = x, 1 = y, 2 = z
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& c);

    // World-space axis-aligned box around the shape (scale and rotation applied).
    Bounds bounds() const;
    // The body this collider belongs to (see above), or nullptr for a static one.
    Rigidbody* attachedRigidbody();
    const Rigidbody* attachedRigidbody() const;

    // The shape before scale; each subclass fills in its own dimensions.
    virtual ColliderShape shape() const = 0;

    void Deserialize(const nlohmann::json& fields) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Subclasses call this after any change of their dimensions.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend struct PhysicsImpl;
    PhysicsWorld* world_ = nullptr;  // set while registered
    int proxy_ = -1;                 // index of its record in the world
    bool isTrigger_ = false;
    Vec3 center_{0, 0, 0};
};

}  // namespace ink
