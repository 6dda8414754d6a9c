#pragma once
// The navigation mesh of the loaded level, built with Recast from the static
// geometry of the scene and searched with Detour.
//
// What counts as geometry: every enabled solid (non-trigger) collider on an
// active object that belongs to no Rigidbody (floors, walls, houses,
// obstacles), on a layer of `layerMask`. Colliders of bodies (the door, pieces,
// soldiers) and triggers (gates, coins) are not obstacles. Boxes are used as
// they are; spheres and capsules by the box around them.
//
// When: call Build() once a level's layout has been instantiated (and again
// after the static geometry changes). A build from exactly the geometry and
// settings of a mesh built before (the same layout in the same environment)
// reuses that mesh instead of running Recast again. An agent that needs a path
// while no mesh exists builds one itself, logging that it did.
#include <vector>

#include "engine/core/Math.h"

namespace ink {

class GameObject;

struct NavMeshBuildSettings {
    float cellSize = 0.3f;     // metres across a voxel: a 60 x 120 m level builds in about 25 ms
    float cellHeight = 0.1f;   // metres; the mesh lies up to this much above the floor
    float agentRadius = 0.3f;   // the soldier's capsule: the mesh keeps this far from walls
    float agentHeight = 1.0f;
    float agentMaxClimb = 0.3f;  // highest step an agent walks up
    float agentMaxSlope = 45;    // degrees
    int layerMask = -1;          // layers whose colliders are geometry
    friend bool operator==(const NavMeshBuildSettings&, const NavMeshBuildSettings&) = default;
};

class NavMesh {
public:
    // Builds the mesh of the current world from all its static geometry, or only
    // from the geometry below `roots` when given. Replaces the previous mesh.
    // False (logged) when there is no geometry or nothing walkable.
    static bool Build(const NavMeshBuildSettings& settings = {});
    static bool Build(const std::vector<GameObject*>& roots, const NavMeshBuildSettings& settings = {});
    static void Clear();
    static bool HasMesh();
    // Milliseconds the last build took, and whether it reused a mesh. For
    // benchmarks: no log line carries the time.
    static double lastBuildMilliseconds();
    static bool lastBuildReused();

    // The point of the mesh nearest to `p` within `maxDistance` (horizontally;
    // vertically within the agent's height), or false.
    static bool SamplePosition(const Vec3& p, float maxDistance, Vec3& out);
    // The corners of the shortest path from `from` to `to` along the mesh, both
    // ends included. When `to` cannot be reached the path ends at the nearest
    // point that can (and `partial` is set). False when `from` is off the mesh.
    static bool CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, bool* partial = nullptr);
};

}  // namespace ink
