#pragma once
// Scene-wide physics queries and settings: ray casts, the collision matrix of
// named layers, gravity. Queries act on the current engine's physics world.
//
// Two matrices decide which colliders ever meet, both symmetric, by the layers
// of the colliders' objects:
// - the collision matrix (IgnoreLayerCollision): ignored pairs neither collide
//   nor trigger;
// - the trigger matrix (IgnoreLayerTriggers): ignored pairs still collide, but
//   a trigger on one never reports a collider on the other. A soldier's reach
//   and its body share the soldier's object (and so its layer), so this is how
//   the reaches of one side stop testing each other while the bodies still push
//   apart. Most of the cost of a large crowd is there.
//
// Settings file (assets/Settings/Physics.json, plain JSON; load it before any
// template that names these layers, since templates resolve layer names when
// they are read):
//   {
//     "layers": { "DrawRange": 8, "Point": 9, "Soldier": 10, "Enemy": 11 },
//     "ignoreCollisions": [ ["Point", "Soldier"] ],
//     "ignoreTriggers": [ ["Soldier", "Soldier"], ["Enemy", "Enemy"] ],
//     "gravity": [0, -9.81, 0],
//     "solverIterations": 10,
//     "jointSolverIterations": 6
//   }
// "jointSolverIterations" applies to the islands of bodies that hold joints
// (falling ragdolls); without it they take "solverIterations".
// Every key is optional; pairs name layers by name or number. Layer numbers
// are 0..31; the built-in names (0 "Default", 1 "TransparentFX", 2 "Ignore
// Raycast", 4 "Water", 5 "UI") stay.
#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace ink {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;

    GameObject* gameObject() const;  // the collider's object
    Transform* transform() const;
    Rigidbody* rigidbody() const;  // the body the collider belongs to, or none
};

class Physics {
public:
    static constexpr int kAllLayers = -1;
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"

    // The nearest collider on a layer of `layerMask` that the ray meets within
    // `maxDistance`. A ray starting inside a shape does not hit that shape.
    // Triggers are hit unless queriesHitTriggers is off.
    static bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e5f,
                        int layerMask = kDefaultRaycastLayers) {
        return Raycast(ray, maxDistance, layerMask, hit);
    }

    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static void IgnoreLayerTriggers(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerTriggers(int layerA, int layerB);
    // Bit mask of the layers that collide with `layer`.
    static int CollisionMask(int layer);
    // Bit mask of the layers whose colliders a trigger on `layer` reports (and
    // whose triggers report colliders on `layer`).
    static int TriggerMask(int layer);

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    static int solverIterations();
    static void SetSolverIterations(int n);  // 1..100
    // For islands holding joints; solverIterations() unless set.
    static int jointSolverIterations();
    static void SetJointSolverIterations(int n);  // 1..100; 0 or less: as solverIterations()
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);

    // Applies a settings document (format above). Problems are logged with
    // `where` and the offending entry, which is skipped; returns false if any.
    static bool LoadSettings(const nlohmann::json& settings, std::string_view where = "physics settings");
    // Loads and applies a settings resource ("Settings/Physics"); false (logged)
    // when it is missing or malformed.
    static bool LoadSettingsResource(std::string_view path = "Settings/Physics");
    // Every layer pair collides and triggers again, default gravity and
    // iterations; layer names are left alone.
    static void ResetSettings();

    // Bumps on every change of the settings; the physics world re-filters its
    // pairs when it moves.
    static uint64_t settingsVersion();
};

}  // namespace ink
