#include "engine/nav/NavMesh.h"

#include <Recast.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

namespace ink {
namespace {

constexpr unsigned short kWalkableFlag = 1;
constexpr int kMaxPathPolys = 512;
// Points are snapped onto the mesh within this box: wide, but shallow in height
// so a point beside a house is not snapped onto its roof.
constexpr float kSnapExtents[3] = {4.0f, 1.0f, 4.0f};

struct NavState {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    double buildMs = 0;
    ~NavState() { Reset(); }
    void Reset() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
    }
};
NavState& S() {
    static NavState s;
    return s;
}

// Frees Recast's intermediate results whatever way the build ends.
struct RecastScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

void AddBox(const NavBox& b, std::vector<float>& verts, std::vector<int>& tris) {
    int base = static_cast<int>(verts.size() / 3);
    Vec3 h = b.size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        Vec3 w = b.center + b.rotation * local;
        verts.insert(verts.end(), {w.x, w.y, w.z});
    }
    // Counter-clockwise seen from outside (Recast takes the up side of a triangle
    // from its winding: y-up with counter-clockwise order).
    static const int faces[12][3] = {{2, 6, 7}, {2, 7, 3},   // top (+y)
                                     {0, 1, 5}, {0, 5, 4},   // bottom
                                     {0, 2, 3}, {0, 3, 1},   // -z
                                     {4, 5, 7}, {4, 7, 6},   // +z
                                     {0, 4, 6}, {0, 6, 2},   // -x
                                     {1, 3, 7}, {1, 7, 5}};  // +x
    for (const auto& f : faces) tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2]});
}

bool Fail(const char* what) {
    Log::Error(std::string("Navigation mesh build failed: ") + what);
    S().Reset();
    return false;
}

}  // namespace

bool NavMesh::BuildFromBoxes(const std::vector<NavBox>& boxes, const NavBuildSettings& st) {
    auto t0 = std::chrono::steady_clock::now();
    S().Reset();
    if (boxes.empty()) return Fail("no static geometry");

    std::vector<float> verts;
    std::vector<int> tris;
    for (const NavBox& b : boxes) AddBox(b, verts, tris);
    const int nverts = static_cast<int>(verts.size() / 3), ntris = static_cast<int>(tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = st.cellSize;
    cfg.ch = st.cellHeight;
    cfg.walkableSlopeAngle = st.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(st.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RecastScratch r;
    r.solid = rcAllocHeightfield();
    if (!r.solid || !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("height field");
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *r.solid, cfg.walkableClimb))
        return Fail("rasterizing");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);

    r.chf = rcAllocCompactHeightfield();
    if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf))
        return Fail("compact height field");
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return Fail("eroding");
    if (!rcBuildDistanceField(&ctx, *r.chf)) return Fail("distance field");
    if (!rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return Fail("regions");
    r.cset = rcAllocContourSet();
    if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset))
        return Fail("contours");
    r.pmesh = rcAllocPolyMesh();
    if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return Fail("polygons");
    r.dmesh = rcAllocPolyMeshDetail();
    if (!r.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh))
        return Fail("detail mesh");
    if (r.pmesh->npolys == 0) return Fail("no walkable surface");
    for (int i = 0; i < r.pmesh->npolys; ++i)
        r.pmesh->flags[i] = r.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = r.pmesh->verts;
    params.vertCount = r.pmesh->nverts;
    params.polys = r.pmesh->polys;
    params.polyAreas = r.pmesh->areas;
    params.polyFlags = r.pmesh->flags;
    params.polyCount = r.pmesh->npolys;
    params.nvp = r.pmesh->nvp;
    params.detailMeshes = r.dmesh->meshes;
    params.detailVerts = r.dmesh->verts;
    params.detailVertsCount = r.dmesh->nverts;
    params.detailTris = r.dmesh->tris;
    params.detailTriCount = r.dmesh->ntris;
    params.walkableHeight = st.agentHeight;
    params.walkableRadius = st.agentRadius;
    params.walkableClimb = st.agentMaxClimb;
    rcVcopy(params.bmin, r.pmesh->bmin);
    rcVcopy(params.bmax, r.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return Fail("navigation data");

    NavState& s = S();
    s.mesh = dtAllocNavMesh();
    if (!s.mesh) {
        dtFree(data);
        return Fail("navigation mesh allocation");
    }
    if (dtStatusFailed(s.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return Fail("navigation mesh init");
    }
    s.query = dtAllocNavMeshQuery();
    if (!s.query || dtStatusFailed(s.query->init(s.mesh, 2048))) return Fail("navigation query init");
    s.buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return true;
}

bool NavMesh::Build(const NavBuildSettings& settings) {
    std::vector<Collider*> colliders;
    for (Transform* root : World::Current().roots()) root->gameObject().GetComponentsInChildren<Collider>(colliders);
    std::vector<NavBox> boxes;
    for (Collider* c : colliders) {
        if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
        if (!(settings.layerMask & (1 << c->gameObject().layer()))) continue;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            Transform& t = box->transform();
            NavBox b;
            b.center = t.TransformPoint(box->center());
            b.size = box->size() * t.lossyScale();
            b.rotation = t.rotation();
            boxes.push_back(b);
        } else {
            Bounds bb = c->bounds();
            boxes.push_back({bb.center, bb.size(), math::Identity()});
        }
    }
    return BuildFromBoxes(boxes, settings);
}

void NavMesh::Clear() { S().Reset(); }
bool NavMesh::IsBuilt() { return S().query != nullptr; }
double NavMesh::lastBuildMilliseconds() { return S().buildMs; }

static bool Nearest(const Vec3& p, dtPolyRef& ref, float out[3]) {
    dtQueryFilter filter;
    float pos[3] = {p.x, p.y, p.z};
    ref = 0;
    return dtStatusSucceed(S().query->findNearestPoly(pos, kSnapExtents, &filter, &ref, out)) && ref != 0;
}

bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, Vec3& onMesh) {
    if (!IsBuilt()) return false;
    dtPolyRef ref;
    float out[3];
    if (!Nearest(point, ref, out)) return false;
    Vec3 v(out[0], out[1], out[2]);
    if (glm::length(Vec2(v.x - point.x, v.z - point.z)) > maxDistance) return false;
    onMesh = v;
    return true;
}

bool NavMesh::FindPath(const Vec3& start, const Vec3& end, std::vector<Vec3>& corners, bool* partial) {
    corners.clear();
    if (partial) *partial = false;
    if (!IsBuilt()) return false;
    dtPolyRef startRef, endRef;
    float s[3], e[3];
    if (!Nearest(start, startRef, s) || !Nearest(end, endRef, e)) return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(kWalkableFlag);
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    dtStatus st = S().query->findPath(startRef, endRef, s, e, &filter, polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    float target[3] = {e[0], e[1], e[2]};
    if (polys[npolys - 1] != endRef) {
        // Partial path: aim at the closest point of the last polygon reached.
        S().query->closestPointOnPoly(polys[npolys - 1], e, target, nullptr);
        if (partial) *partial = true;
    }
    float straight[kMaxPathPolys * 3];
    int nstraight = 0;
    if (dtStatusFailed(S().query->findStraightPath(s, target, polys, npolys, straight, nullptr, nullptr, &nstraight,
                                                   kMaxPathPolys)))
        return false;
    for (int i = 0; i < nstraight; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return !corners.empty();
}

}  // namespace ink
