#pragma once
// What a component learns when one of its object's colliders starts touching
// another solid collider (OnCollisionEnter). The record is built for the
// receiving side: `collider` is the other one, normals point from the other
// collider toward the receiver. It lives only for the call; keep handles, not
// pointers, if anything is needed later.
#include <array>

#include "engine/core/Math.h"

namespace ink {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vec3 point{0, 0, 0};   // world position, halfway between the two surfaces
    Vec3 normal{0, 1, 0};  // unit, from the other collider toward this one
    float separation = 0;  // negative while the surfaces overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    // Bullet keeps at most four points a pair; so do we (no allocation per event).
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the body the other collider belongs to, or none (static)
    // Velocity of the other body relative to the receiving one as they met (at the
    // start of the step that brought them together). A crate landing on a floor
    // sees the floor coming up at it: positive y.
    Vec3 relativeVelocity{0, 0, 0};
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;

    // The other collider's object.
    GameObject* gameObject() const;
    // The other body's object when the other collider belongs to a body, else the
    // collider's own object (the object "hit": a ragdoll bone reports its bone).
    Transform* transform() const;
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace ink
