#pragma once
// Moves its object along navigation-mesh paths. SetDestination plans a path at
// once (from the object's position to the nearest reachable point); every frame
// in the Update pass the agent walks it at `speed`, turning to face where it
// goes. A disabled agent, or one on an inactive object, does nothing and keeps
// its path. Without a built mesh, or with no path, the agent stands still.
//
// Template fields ("NavMeshAgent"):
//   "speed": float             default 3.5  (units per second)
//   "angularSpeed": float      default 720  (degrees per second)
//   "stoppingDistance": float  default 0
//   "radius": float            default 0.3
//   "height": float            default 1
//   "updateRotation": bool     default true
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace ink {

class NavMeshAgent : public Component {
public:
    std::string_view typeName() const override { return "NavMeshAgent"; }
    void Deserialize(const nlohmann::json& fields) override;
    void Update() override;

    float speed = 3.5f;
    float angularSpeed = 720.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.3f;
    float height = 1.0f;
    bool updateRotation = true;
    bool isStopped = false;  // while set the agent keeps its path but does not move

    // False when no path leads toward `target` (the agent then stops).
    bool SetDestination(const Vec3& target);
    const Vec3& destination() const { return destination_; }
    void ResetPath();
    bool hasPath() const { return next_ < corners_.size(); }
    // Length of the rest of the path; 0 without a path.
    float remainingDistance() const;
    // Moves the object to `position` (snapped to the mesh when it is near it) and drops the path.
    void Warp(const Vec3& position);
    const std::vector<Vec3>& pathCorners() const { return corners_; }

private:
    std::vector<Vec3> corners_;
    size_t next_ = 0;
    Vec3 destination_{0, 0, 0};
};

void RegisterNavComponents();

}  // namespace ink
