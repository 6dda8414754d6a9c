// Recast's single-tile pipeline: voxelise the geometry, keep the spans an agent
// can stand in, carve the agent's radius off the walls, split into regions,
// trace contours, make polygons, then hand them to Detour.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/detail/NavMeshData.h"

namespace ink {
namespace {

// Recast's messages go to the engine log.
class LogContext : public rcContext {
public:
    // Passing true switches logging on; without it rcContext would not call doLog.
    LogContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        const std::string text = "Navigation mesh build: " + std::string(msg, static_cast<size_t>(len));
        // Progress messages match neither case and are dropped.
        if (category == RC_LOG_ERROR)
            Log::Error(text);
        else if (category == RC_LOG_WARNING)
            Log::Warning(text);
    }
};

template <class T, void (*Free)(T*)>
struct RcDeleter {
    // With the free function as a template argument the deleter has no state, and each early
    // return in BuildNavMesh releases whatever was allocated by then.
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RcDeleter<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, RcDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, RcDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RcDeleter<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, RcDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Area and flag of every walkable polygon; the query filter asks for this flag.
constexpr unsigned short kWalkFlag = 1;

}  // namespace

// Runs the stages in a fixed order, each feeding the next, and gives up with nullptr at the first
// that fails. The result owns its data and keeps no reference to the geometry passed in.
std::unique_ptr<NavMeshData> BuildNavMesh(const NavGeometry& g, const NavMeshBuildSettings& s) {
    LogContext ctx;
    const int nverts = static_cast<int>(g.verts.size() / 3);
    const int ntris = static_cast<int>(g.tris.size() / 3);
    if (ntris == 0) {
        Log::Error("Navigation mesh build: the scene has no static geometry (solid colliders without a Rigidbody)");
        return nullptr;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Lengths become whole cells, rounded to the agent's disadvantage: height and radius up, climb
    // down. With cells of 0.2, height 1.9 becomes 10, climb 0.5 becomes 2 and radius 0.5 becomes
    // 3, so rounding never opens a gap the agent does not fit.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Counted in cells, for edges of at most about 12 units: 48 cells at a cell size of 0.25.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;      // islands smaller than this (in cells) are dropped
    cfg.mergeRegionArea = 20 * 20;  // regions smaller than this merge into neighbours
    cfg.maxVertsPerPoly = 6;
    // Unlike the cell counts above, the two detail settings are in world units: a height sample
    // every six cells, off by at most one cell height.
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch * 1;
    rcCalcBounds(g.verts.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // A grid beyond this would mean a level of kilometres or a runaway collider.
    constexpr long kMaxCells = 4000L * 4000L;
    // Checked before the height field is allocated, as its memory grows with the cell count. At
    // 0.25 m a cell the limit is a square of 1000 m.
    if (static_cast<long>(cfg.width) * cfg.height > kMaxCells) {
        Log::Error("Navigation mesh build: the geometry spans " + std::to_string(cfg.bmax[0] - cfg.bmin[0]) + " x " +
                   std::to_string(cfg.bmax[2] - cfg.bmin[2]) + " m, too large for cells of " +
                   std::to_string(cfg.cs) + " m");
        return nullptr;
    }

    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Log::Error("Navigation mesh build: out of memory for the height field");
        return nullptr;
    }
    // Zero means not walkable, and the marking below only sets triangles that are flat enough.
    // Steep ones keep the zero but are still rasterised, so they act as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, g.tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return nullptr;
    // This filter makes low steps such as kerbs walkable again, so it runs before the two that
    // take spans away; run later, it could undo their work at ledges.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Compact chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
    // The compact field replaces the solid one, so its memory is given back before the later
    // stages allocate theirs.
    solid.reset();
    // Pulls the walkable area back from walls and drops by the agent's radius, so that the path
    // search can treat the agent as a point. It has to come before the regions, which are formed
    // from what is left.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
    // Monotone partitioning: several times faster than the watershed on a level
    // of open floor, and the funnel of the path search does not mind its long
    // polygons.
    if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

    Contours cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return nullptr;
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
    Detail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return nullptr;
    // Recast does not treat an empty polygon mesh as an error, so that case is caught here.
    if (pmesh->npolys == 0) {
        Log::Error("Navigation mesh build: nothing in the scene is walkable for an agent of radius " +
                   std::to_string(s.agentRadius) + " and height " + std::to_string(s.agentHeight));
        return nullptr;
    }
    // Recast leaves the flags at 0, and the filter accepts a polygon only if it shares a bit with
    // the include flags; without this loop no query would find anything.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = kWalkFlag;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour wants the agent's sizes in world units, so these come from the settings and not from
    // the rounded cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        Log::Error("Navigation mesh build: Detour could not make mesh data (too many vertices for one tile?)");
        return nullptr;
    }

    auto out = std::make_unique<NavMeshData>();
    out->mesh.reset(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh takes over the buffer once init succeeds and frees it with
    // the tile. Until then it belongs to this function, which is why the failure branch frees it.
    if (!out->mesh || dtStatusFailed(out->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        Log::Error("Navigation mesh build: Detour could not take the mesh data");
        return nullptr;
    }
    out->query.reset(dtAllocNavMeshQuery());
    // Nodes for the path search; a level's mesh has a few hundred polygons.
    constexpr int kSearchNodes = 2048;
    // The query keeps a plain pointer to the mesh, so both live in the same NavMeshData and must
    // stay together.
    if (!out->query || dtStatusFailed(out->query->init(out->mesh.get(), kSearchNodes))) {
        Log::Error("Navigation mesh build: Detour could not start a query");
        return nullptr;
    }
    out->filter.setIncludeFlags(kWalkFlag);
    out->filter.setExcludeFlags(0);
    out->polygons = pmesh->npolys;
    return out;
}

}  // namespace ink
