#pragma once
// Registers the physics component types with the template registry:
// "Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider",
// "ConfigurableJoint". Call once at start-up, before loading templates.
namespace ink {
void RegisterPhysicsComponents();
}
