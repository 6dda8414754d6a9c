#pragma once
// Walks its object along a path of the navigation mesh (NavMesh.h) to a
// destination. The agent moves the transform after the frame's routines, in the
// animation stage; when its object carries a Rigidbody the physics follows at
// the next step. It starts from wherever the transform is each frame, so
// pushes by the physics are kept; pushed well off its path it plans again.
//
// Speed ramps up by `acceleration` and, with autoBraking, down again so that
// it stops at the destination (or `stoppingDistance` before it). It turns
// toward where it walks at `angularSpeed` degrees a second, about the vertical.
//
// While disabled (or its object inactive) it does nothing; disabling it drops
// its path. SetDestination needs an enabled agent.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace ink {

class NavigationSystem;

class NavMeshAgent : public Component {
public:
    ~NavMeshAgent() override;

    float speed() const { return speed_; }
    void SetSpeed(float metresPerSecond) { speed_ = metresPerSecond < 0 ? 0 : metresPerSecond; }
    float acceleration() const { return acceleration_; }
    void SetAcceleration(float a) { acceleration_ = a < 0 ? 0 : a; }
    float angularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
    float stoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float d) { stoppingDistance_ = d < 0 ? 0 : d; }
    float baseOffset() const { return baseOffset_; }  // height of the object above the mesh
    void SetBaseOffset(float h) { baseOffset_ = h; }
    bool autoBraking() const { return autoBraking_; }
    void SetAutoBraking(bool on) { autoBraking_ = on; }

    // Plans a path to `target` (the nearest reachable point when it cannot be
    // reached). False (logged) when the agent is disabled or off the mesh.
    bool SetDestination(const Vec3& target);
    const Vec3& destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    bool pathPartial() const { return partial_; }
    // Length of what is left of the path; 0 without one.
    float remainingDistance() const;
    bool isStopped() const { return stopped_; }
    void SetStopped(bool stopped) { stopped_ = stopped; }
    void ResetPath();
    // Places the object on the mesh at `position` (nearest point within 2 m) and
    // drops the path; false when there is no mesh there.
    bool Warp(const Vec3& position);
    Vec3 velocity() const { return velocity_; }
    const std::vector<Vec3>& corners() const { return corners_; }

    // "speed", "acceleration", "angularSpeed", "stoppingDistance", "baseOffset",
    // "autoBraking", "enabled".
    void Deserialize(const nlohmann::json& fields) override;
    std::string_view typeName() const override { return "NavMeshAgent"; }
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    // One frame of walking.
    void Advance(NavigationSystem& nav, float dt);
    bool Plan(NavigationSystem& nav, const Vec3& from);

    NavigationSystem* nav_ = nullptr;  // set while registered
    float speed_ = 3.5f;
    float acceleration_ = 8;
    float angularSpeed_ = 120;
    float stoppingDistance_ = 0;
    float baseOffset_ = 0;
    bool autoBraking_ = true;
    bool stopped_ = false;
    bool hasPath_ = false;
    bool partial_ = false;
    Vec3 destination_{0, 0, 0};
    std::vector<Vec3> corners_;  // path corners still ahead, the next first
    Vec3 segmentStart_{0, 0, 0};  // where the current leg began
    float currentSpeed_ = 0;
    Vec3 velocity_{0, 0, 0};
};

}  // namespace ink
