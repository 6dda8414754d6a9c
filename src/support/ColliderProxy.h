#pragma once
// Forwards the collision events of its object to plain callbacks (see TriggerProxy).
#include "engine/scene/Component.h"
#include "src/support/Multicast.h"

class ColliderProxy : public ink::Component {
public:
    static constexpr const char* kClassName = "ColliderProxy";
    std::string_view typeName() const override { return kClassName; }

    // Gets the collision record.
    Multicast<const ink::Collision&> colliderEnter;

    void OnCollisionEnter(const ink::Collision& collision) override { colliderEnter.Invoke(collision); }
};
