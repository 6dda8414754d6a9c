/*
 * Turns the scene's solid, static colliders into boxes, has a navigation mesh built from them, and
 * answers nearest-point and path queries on it. Build collects the geometry, looks for an
 * identical earlier build in a small cache and otherwise runs BuildNavMesh; the result becomes
 * mesh_, which the queries read together with settings_. Queries fail while there is no mesh, so
 * Build or EnsureMesh has to succeed first. Each frame OnAnimate advances the registered agents,
 * and a new mesh makes those with a path plan again.
 */
#include "engine/nav/NavigationSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/detail/NavMeshData.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace ink {
namespace {

// Search box for putting points on the mesh: generous across, low in height,
// so that a point on the floor is not snapped onto the roof of an obstacle.
constexpr float kAcross = 2.0f;

// Adds a box (centre, rotation, half extents) as twelve outward-facing triangles.
void AddBox(NavGeometry& g, const Vec3& c, const Quat& q, const Vec3& h) {
    const glm::mat3 r = glm::mat3_cast(q);
    // The matrix columns are the box's own axes in world space; scaled by the half extents, each
    // reaches from the centre to the middle of a face.
    const Vec3 axes[3] = {r[0] * h.x, r[1] * h.y, r[2] * h.z};
    for (int a = 0; a < 3; ++a) {
        for (float sign : {1.0f, -1.0f}) {
            // Face with outward normal sign*axes[a]; tangents t1 x t2 along it.
            const Vec3 n = axes[a] * sign;
            Vec3 t1 = axes[(a + 1) % 3], t2 = axes[(a + 2) % 3];
            // Swapping the tangents reverses the winding. For the +x face y cross z already points
            // outward; for -x it points inward, so they swap. Recast takes a triangle's slope from
            // its winding, so a top face wound the other way would not count as floor.
            if (glm::dot(glm::cross(t1, t2), n) < 0) std::swap(t1, t2);
            const Vec3 fc = c + n;
            const Vec3 p[4] = {fc - t1 - t2, fc + t1 - t2, fc + t1 + t2, fc - t1 + t2};
            // Faces share no vertices: each appends four of its own, so a box adds 24 vertices and
            // its second face starts 4 after its first.
            const int base = static_cast<int>(g.verts.size() / 3);
            for (const Vec3& v : p) g.verts.insert(g.verts.end(), {v.x, v.y, v.z});
            g.tris.insert(g.tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
}

// Goes depth first. An inactive object ends the walk for its whole subtree, while a layer outside
// the mask skips only that object's own colliders; mask 5 takes layers 0 and 2. One scratch list
// serves the whole recursion because it is finished with before the children are visited.
void Collect(const Transform& t, NavGeometry& g, int layerMask, std::vector<const Collider*>& scratch) {
    const GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    if (layerMask & (1 << go.layer())) {
        scratch.clear();
        go.GetComponents<Collider>(scratch);
        for (const Collider* c : scratch) {
            if (!c->enabled() || c->isTrigger() || c->attachedRigidbody()) continue;
            const ColliderShape s = c->shape();
            if (s.kind == ColliderShape::Kind::Box) {
                // The absolute value keeps the half extents positive under a mirroring scale: size
                // 2 at scale -3 gives 3.
                AddBox(g, t.TransformPoint(s.center), t.rotation(), glm::abs(s.size * t.lossyScale()) * 0.5f);
            } else {
                // Other shapes are stood in for by their axis-aligned bounds, which block somewhat
                // more floor: an upright capsule of radius 0.5 takes a 1 x 1 square.
                const Bounds b = c->bounds();
                AddBox(g, b.center, math::Identity(), b.extents);
            }
        }
    }
    for (const Transform* child : t.children()) Collect(*child, g, layerMask, scratch);
}

// FNV-1a over the geometry's and the settings' bytes: tells meshes apart
// cheaply before the exact comparison.
uint64_t Fingerprint(const NavGeometry& g, const NavMeshBuildSettings& s) {
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(g.verts.data(), g.verts.size() * sizeof(float));
    mix(g.tris.data(), g.tris.size() * sizeof(int));
    // Hashed field by field, not as the struct's raw bytes, where padding could differ between
    // equal settings.
    const float fields[] = {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope};
    mix(fields, sizeof fields);
    mix(&s.layerMask, sizeof s.layerMask);
    return h;
}

}  // namespace

NavigationSystem::NavigationSystem() = default;

NavigationSystem::~NavigationSystem() {
    // An agent may outlive the system, so its back pointer is cleared.
    for (NavMeshAgent* a : agents_) a->nav_ = nullptr;
}

NavigationSystem* NavigationSystem::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->System<NavigationSystem>() : nullptr;
}

bool NavigationSystem::Build(const std::vector<GameObject*>* roots, const NavMeshBuildSettings& settings) {
    const auto start = std::chrono::steady_clock::now();
    NavGeometry geometry;
    std::vector<const Collider*> scratch;
    if (roots) {
        for (GameObject* r : *roots)
            if (r) Collect(r->transform(), geometry, settings.layerMask, scratch);
    } else {
        for (Transform* r : World::Current().roots()) Collect(*r, geometry, settings.layerMask, scratch);
    }
    const uint64_t fingerprint = Fingerprint(geometry, settings);
    auto cached = std::find_if(cache_.begin(), cache_.end(), [&](const CachedMesh& c) {
        // The integer test rejects nearly all mismatches before the long vector comparison.
        // Equality includes the order of vertices, so the same boxes collected in another order
        // are built anew.
        return c.fingerprint == fingerprint && c.settings == settings && c.geometry == geometry;
    });
    lastReused_ = cached != cache_.end();
    if (lastReused_) {
        // Moves the hit to the back and keeps the order of the rest: with B found, A B C D becomes
        // A C D B.
        std::rotate(cached, cached + 1, cache_.end());  // now the most recently used
        mesh_ = cache_.back().mesh;
    } else {
        std::shared_ptr<NavMeshData> mesh = BuildNavMesh(geometry, settings);
        // A failed build leaves mesh_, settings_ and the agents' paths as they were.
        if (!mesh) {
            lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            return false;
        }
        mesh_ = mesh;
        // The front entry is the least recently used. Removing it first keeps the cache at eight
        // entries at most.
        if (cache_.size() >= kCachedMeshes) cache_.erase(cache_.begin());
        cache_.push_back({fingerprint, std::move(geometry), settings, std::move(mesh)});
    }
    // Set before the agents plan again, because FindPath takes the height of its search boxes from
    // here.
    settings_ = settings;
    // Paths planned on the old mesh name polygons that no longer exist.
    for (NavMeshAgent* a : agents_)
        if (a->hasPath_) a->Plan(*this, a->transform().position());
    lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log::Info(std::string(lastReused_ ? "Navigation mesh reused: " : "Navigation mesh built: ") +
              std::to_string(mesh_->polygons) + " polygons");
    return true;
}

void NavigationSystem::Clear() {
    // settings_ stays, so a later EnsureMesh builds with the settings of the last successful
    // Build.
    mesh_.reset();
    for (NavMeshAgent* a : agents_) a->ResetPath();
}

bool NavigationSystem::EnsureMesh() {
    if (mesh_) return true;
    Log::Info("No navigation mesh yet: building one from the whole scene");
    return Build(nullptr, settings_);
}

bool NavigationSystem::SamplePosition(const Vec3& p, float maxDistance, Vec3& out) const {
    if (!mesh_) return false;
    const float ext[3] = {maxDistance, settings_.agentHeight, maxDistance};
    const float pos[3] = {p.x, p.y, p.z};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success even when the box holds no polygon and leaves the reference 0, hence
    // the second test. The extents are half sizes: a maxDistance of 2 searches a box 4 wide.
    if (dtStatusFailed(mesh_->query->findNearestPoly(pos, ext, &mesh_->filter, &ref, nearest)) || !ref) return false;
    out = Vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

bool NavigationSystem::HeightAt(const Vec3& p, float& y) const {
    Vec3 on;
    if (!SamplePosition(p, 0.5f, on)) return false;
    y = on.y;
    return true;
}

bool NavigationSystem::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, bool* partial) const {
    corners.clear();
    if (partial) *partial = false;
    if (!mesh_) return false;
    dtNavMeshQuery& q = *mesh_->query;
    const float ext[3] = {kAcross, settings_.agentHeight, kAcross};
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(q.findNearestPoly(a, ext, &mesh_->filter, &startRef, start)) || !startRef) return false;
    // The end may lie far from the mesh (inside a house): search wider for it.
    const float farExt[3] = {kAcross * 8, settings_.agentHeight * 2, kAcross * 8};
    if (dtStatusFailed(q.findNearestPoly(b, farExt, &mesh_->filter, &endRef, end)) || !endRef) return false;
    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    const dtStatus st = q.findPath(startRef, endRef, start, end, &mesh_->filter, polys, &npolys, kMaxPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // A path also counts as partial when the polygon list fills up: Detour then keeps the first
    // 256, and the last of them is not the goal's.
    bool isPartial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != endRef;
    if (isPartial) {
        // Walk to the point of the last polygon reached nearest to the goal.
        q.closestPointOnPoly(polys[npolys - 1], end, end, nullptr);
    }
    constexpr int kMaxCorners = 64;
    float straight[kMaxCorners * 3];
    int ncorners = 0;
    // Pulls the route taut through the chain of polygons, leaving points only where it turns. The
    // start itself comes first, so an unobstructed walk gives two corners.
    if (dtStatusFailed(q.findStraightPath(start, end, polys, npolys, straight, nullptr, nullptr, &ncorners, kMaxCorners)))
        return false;
    for (int i = 0; i < ncorners; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    if (partial) *partial = isPartial;
    return !corners.empty();
}

void NavigationSystem::OnAnimate() {
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    // By index: an agent's move may enable or disable others (through physics
    // callbacks it does not; through game code it might).
    for (size_t i = 0; i < agents_.size(); ++i) agents_[i]->Advance(*this, dt);
}

}  // namespace ink
