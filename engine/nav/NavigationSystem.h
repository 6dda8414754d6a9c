#pragma once
// The navigation of one running game: an engine system that owns the Detour
// mesh and query (behind NavMeshData) and moves the enabled agents in the
// animation stage, after the frame's routines. NavMesh's static calls act on
// the current engine's system.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/detail/NavGeometry.h"
#include "engine/runtime/Engine.h"

namespace ink {

class NavMeshAgent;
class GameObject;
struct NavMeshData;

class NavigationSystem : public EngineSystem {
public:
    NavigationSystem();
    ~NavigationSystem() override;

    // The current engine's system, created on first use; nullptr without an engine.
    static NavigationSystem* Current();

    // Builds the mesh of the geometry below `roots` (all of the scene when null),
    // or takes the mesh built before from exactly the same geometry and settings:
    // reloading a level whose layout and environment are unchanged costs only
    // the collection of its geometry.
    bool Build(const std::vector<GameObject*>* roots, const NavMeshBuildSettings& settings);
    // Drops the current mesh; the meshes built before stay ready for reuse.
    void Clear();
    bool hasMesh() const { return mesh_ != nullptr; }
    // Builds from the whole scene if there is no mesh yet (an agent needs one).
    bool EnsureMesh();
    // Milliseconds the last Build took (collection, and the Recast build unless
    // the mesh was reused). For benchmarks; the log never carries it, so that
    // runs stay repeatable.
    double lastBuildMilliseconds() const { return lastBuildMs_; }
    bool lastBuildReused() const { return lastReused_; }

    bool SamplePosition(const Vec3& p, float maxDistance, Vec3& out) const;
    bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, bool* partial) const;
    // Height of the mesh under (or nearest to) `p`, searching within the agent's height.
    bool HeightAt(const Vec3& p, float& y) const;

    void OnAnimate() override;

private:
    friend class NavMeshAgent;
    // A mesh with the geometry and settings it was built from.
    struct CachedMesh {
        uint64_t fingerprint = 0;
        NavGeometry geometry;
        NavMeshBuildSettings settings;
        std::shared_ptr<NavMeshData> mesh;
    };
    // Enough for a game's level layouts; the least recently used goes first.
    static constexpr size_t kCachedMeshes = 8;

    std::shared_ptr<NavMeshData> mesh_;
    std::vector<CachedMesh> cache_;  // most recently used last
    NavMeshBuildSettings settings_;
    double lastBuildMs_ = 0;
    bool lastReused_ = false;
    std::vector<NavMeshAgent*> agents_;
};

}  // namespace ink
