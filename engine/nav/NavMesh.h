#pragma once
// The navigation mesh of the loaded level, built with Recast from the static
// geometry of the world and queried with Detour.
//
// What counts as geometry: every enabled, solid (not trigger) collider that has
// no rigidbody, on an active object, on a layer in `layerMask`. Boxes are used as
// they are (rotated and scaled); spheres and capsules by their bounding boxes.
// Tops of boxes lower than `agentMaxClimb` above their surroundings are steps;
// taller boxes are obstacles the agents go around. Build it again whenever the
// static geometry changes (the game does when a level loads).
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace ink {

struct NavBuildSettings {
    float cellSize = 0.3f;     // horizontal voxel size; 0.3 keeps gaps between houses open
    float cellHeight = 0.2f;   // vertical voxel size
    float agentHeight = 1.0f;  // a soldier is 1 unit tall
    float agentRadius = 0.3f;  // and 0.3 wide: paths keep that far from walls
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
    int layerMask = ~0;
};

// A solid box in world space (for building from explicit geometry).
struct NavBox {
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    Quat rotation{1, 0, 0, 0};
};

class NavMesh {
public:
    // Builds from the current world's static colliders. False, with the reason
    // logged, when there is no walkable geometry or Recast fails; the previous
    // mesh is dropped either way.
    static bool Build(const NavBuildSettings& settings = {});
    static bool BuildFromBoxes(const std::vector<NavBox>& boxes, const NavBuildSettings& settings = {});
    static void Clear();
    static bool IsBuilt();
    // Milliseconds the last successful build took.
    static double lastBuildMilliseconds();

    // The corners of a path from `start` to `end` (both snapped to the mesh),
    // start and end included. False when either point is off the mesh or no path
    // leads there; a partial path toward the nearest reachable point is returned
    // with `partial` set.
    static bool FindPath(const Vec3& start, const Vec3& end, std::vector<Vec3>& corners, bool* partial = nullptr);
    // The nearest point of the mesh within `maxDistance` (horizontally) of `point`.
    static bool SamplePosition(const Vec3& point, float maxDistance, Vec3& onMesh);
};

}  // namespace ink
