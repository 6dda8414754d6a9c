#pragma once
// The built mesh: Detour's navigation mesh and a query on it. Owned by
// NavigationSystem; only engine/nav includes this.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/detail/NavGeometry.h"

namespace ink {

struct NavMeshData {
    struct MeshDeleter {
        void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    };
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;
    int polygons = 0;
};

// Runs Recast over the geometry and makes a Detour mesh of it; nullptr (logged)
// on failure.
std::unique_ptr<NavMeshData> BuildNavMesh(const NavGeometry& geometry, const NavMeshBuildSettings& settings);

}  // namespace ink
