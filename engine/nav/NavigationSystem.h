#pragma once
// The navigation of one running game: an engine system that owns the Detour
// mesh and query (behind NavMeshData) and moves the enabled agents in the
// animation stage, after the frame's routines. NavMesh's static calls act on
// the current engine's system.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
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

    bool Build(const std::vector<GameObject*>* roots, const NavMeshBuildSettings& settings);
    void Clear();
    bool hasMesh() const { return mesh_ != nullptr; }
    // Builds from the whole scene if there is no mesh yet (an agent needs one).
    bool EnsureMesh();
    double lastBuildMilliseconds() const { return lastBuildMs_; }

    bool SamplePosition(const Vec3& p, float maxDistance, Vec3& out) const;
    bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, bool* partial) const;
    // Height of the mesh under (or nearest to) `p`, searching within the agent's height.
    bool HeightAt(const Vec3& p, float& y) const;

    void OnAnimate() override;

private:
    friend class NavMeshAgent;
    std::unique_ptr<NavMeshData> mesh_;
    NavMeshBuildSettings settings_;
    double lastBuildMs_ = 0;
    std::vector<NavMeshAgent*> agents_;
};

}  // namespace ink
