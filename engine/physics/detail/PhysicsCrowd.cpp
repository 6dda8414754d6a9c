// Separation of upright crowds (Rigidbody.h), after Bullet's step: overlapping
// footprints are moved apart in the ground plane, each body by its inverse mass
// along each axis (a frozen axis never moves), and never into a static or
// kinematic solid.
//
// Solids are kept out by half-planes: for a convex solid and a convex body, the
// plane through their closest points with the normal between them has the
// solid wholly on its far side, so a body moved anywhere on its own side cannot
// overlap the solid. The passes project the bodies onto their half-planes (so
// the crowd behind is pushed back instead of the front row through a wall), and
// a last clamp shortens any move that still crosses one. A body already inside
// a solid may move sideways or out, never deeper.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/CountingSort.h"
#include "engine/physics/detail/PhysicsImpl.h"

namespace ink {
namespace {

// Separation passes over the crowd pairs each step. Four Gauss-Seidel passes
// part a tightly packed crowd fully within one or two steps.
constexpr int kCrowdPasses = 4;
// Crowd pairs closer than this after the passes count as touching (Bullet
// keeps its contact points up to 0.02 m apart).
constexpr float kCrowdTouchSlop = 0.01f;
// Solids are looked for this far around a crowd body before the passes; a body
// that the passes move farther looks again along its whole move.
constexpr float kSolidSearch = 0.15f;
// Crowd bodies are paired while their footprints are less than this apart (and
// their heights overlap within it): the passes may bring such a pair together.
constexpr float kCrowdPairMargin = 0.3f;
// What lies wholly below a crowd body's lowest point (within this, as in the
// broadphase filter) is the floor it stands on, not a wall.
constexpr float kBelow = 0.1f;

// Asks for the first `lines` cache lines of an object ahead of its use.
void PrefetchLines(const void* p, int lines) {
    const char* c = static_cast<const char*>(p);
    for (int k = 0; k < lines; ++k) __builtin_prefetch(c + 64 * k);
}

struct SolidQuery : btDbvt::ICollide {
    std::vector<int>* hits;
    void Process(const btDbvtNode* n) override {
        hits->push_back(static_cast<int>(reinterpret_cast<intptr_t>(n->data)));
    }
};

bool BoxesOverlap(const btVector3& amin, const btVector3& amax, const btVector3& bmin, const btVector3& bmax) {
    return amin.x() <= bmax.x() && bmin.x() <= amax.x() && amin.y() <= bmax.y() && bmin.y() <= amax.y() &&
           amin.z() <= bmax.z() && bmin.z() <= amax.z();
}

// The limit solid `s` (at `ts`) puts on the body shape `b` (at `tb`); false when
// it could not be measured. `limited` is set when there is a limit to keep.
bool Limit(const btConvexShape& b, const btTransform& tb, const btConvexShape& s, const btTransform& ts,
           CrowdPlane& out, bool& limited) {
    limited = false;
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = ts.getOrigin() - tb.getOrigin();
    btVector3 n;
    float gap = 0;  // how far the body may still come toward the solid
    if (btGjkEpaSolver2::Distance(&b, tb, &s, ts, guess, r)) {
        // Distance works on the shapes' cores; their margins round them.
        const btVector3 d = r.witnesses[0] - r.witnesses[1];
        const float len = d.length();
        if (len < 1e-6f) return false;
        n = d / len;
        gap = std::max(len - b.getMargin() - s.getMargin(), 0.0f);
    } else {
        if (!btGjkEpaSolver2::Penetration(&b, tb, &s, ts, guess, r)) return false;
        // The body leaves the solid by moving from its witness toward the solid's.
        const btVector3 d = r.witnesses[1] - r.witnesses[0];
        const float len = d.length();
        if (len < 1e-6f) return false;
        n = d / len;
    }
    // The body moves in the ground plane: only the normal's ground part limits
    // it. A solid straight above or below limits nothing.
    if (n.x() * n.x() + n.z() * n.z() < 1e-6f) return true;
    const btVector3& p = tb.getOrigin();
    out = {n.x(), n.z(), n.x() * p.x() + n.z() * p.z() - gap};
    limited = true;
    return true;
}

// Moves body `c` onto half-plane `pl`, along its free axes only.
void Project(CrowdMotion& c, const CrowdPlane& pl) {
    const float v = pl.c - (pl.nx * c.x + pl.nz * c.z);
    if (v <= 0) return;
    const float w = c.invMassX * pl.nx * pl.nx + c.invMassZ * pl.nz * pl.nz;
    if (w < 1e-12f) return;
    // A hair beyond the plane, so that rounding leaves the body on its side.
    const float lambda = (v + 1e-5f) / w;
    c.x += c.invMassX * pl.nx * lambda;
    c.z += c.invMassZ * pl.nz * lambda;
}

// Shortens body `c`'s move from where it started so that it ends on the right
// side of every plane (the start always is).
void Clamp(CrowdBody& c, const CrowdPlane* planes, int count) {
    float t = 1;
    for (int k = 0; k < count; ++k) {
        const CrowdPlane& pl = planes[k];
        const float at0 = pl.nx * c.x0 + pl.nz * c.z0;
        const float at1 = pl.nx * c.x + pl.nz * c.z;
        if (at1 >= pl.c || at0 <= at1) continue;
        // Where the move crosses the plane; the start lies on or beyond it.
        t = std::min(t, std::max(at0 - pl.c, 0.0f) / (at0 - at1));
    }
    if (t >= 1) return;
    // A hair short of the plane, so rounding never puts the body across it.
    t = std::max(t - 1e-4f, 0.0f);
    c.x = c.x0 + (c.x - c.x0) * t;
    c.z = c.z0 + (c.z - c.z0) * t;
}

}  // namespace

void PhysicsImpl::StaticSolidsIn(const btDbvtVolume& volume, uint32_t layers, int group, int mask, float above) {
    solidHits.clear();
    for (; layers; layers &= layers - 1) {
        const int l = std::countr_zero(layers);
        const btDbvt& tree = trees[static_cast<size_t>(TreeIndex(l, false, false))];
        if (!tree.m_root || tree.m_root->volume.Maxs().y() <= above) continue;
        queryLeaves.clear();
        SolidQuery q;
        q.hits = &queryLeaves;
        tree.collideTVNoStackAlloc(tree.m_root, volume, crowdStack, q);
        for (int ci : queryLeaves) {
            const ColliderRec& s = colliders[static_cast<size_t>(ci)];
            if (!s.collider || !s.staticObject) continue;
            const btBroadphaseProxy* sp = s.staticObject->getBroadphaseHandle();
            if (sp && (sp->m_collisionFilterGroup & mask) && (group & sp->m_collisionFilterMask))
                solidHits.push_back(ci);
        }
    }
}

bool PhysicsImpl::SolidLimits(const CrowdBody& c, float minX, float maxX, float minZ, float maxZ,
                              std::vector<CrowdPlane>& out) {
    if (!c.group && !c.mask) return true;  // no proxy: outside the collision rules
    const int group = c.group, mask = c.mask;
    const btVector3 qmin(minX, c.bottom, minZ), qmax(maxX, c.top, maxZ);
    // What the solid must overlap: the query box, above the body's floor.
    auto relevant = [&](const btVector3& smin, const btVector3& smax) {
        return smax.y() - kBelow > c.bottom && BoxesOverlap(qmin, qmax, smin, smax);
    };
    bool ok = true;
    const ColliderRec& self = colliders[static_cast<size_t>(c.solid)];
    btTransform selfPose;
    bool havePose = false;
    auto add = [&](const btConvexShape& shape, const btTransform& pose) {
        if (!havePose) {
            selfPose = bodies[static_cast<size_t>(c.body)].body->getWorldTransform() * self.local;
            havePose = true;
        }
        CrowdPlane pl;
        bool limited = false;
        if (!Limit(*self.shape, selfPose, shape, pose, pl, limited)) ok = false;
        else if (limited) out.push_back(pl);
    };
    // Static solids, from their layers' trees. Most often the only static solid
    // around is the floor, wholly below.
    StaticSolidsIn(btDbvtVolume::FromMM(qmin, qmax), crowdSolidLayers & static_cast<uint32_t>(mask), group, mask,
                   c.bottom + kBelow);
    for (int ci : solidHits) {
        const ColliderRec& s = colliders[static_cast<size_t>(ci)];
        btVector3 smin, smax;
        ShapeAabb(s, smin, smax);
        if (relevant(smin, smax)) add(*s.shape, s.staticObject->getWorldTransform());
    }
    // Kinematic bodies, each solid of theirs.
    for (int k : kinematicSolids) {
        const BodyRec& kb = bodies[static_cast<size_t>(k)];
        const btBroadphaseProxy* kp = kb.body->getBroadphaseHandle();
        if (!kp || !(kp->m_collisionFilterGroup & mask) || !(group & kp->m_collisionFilterMask)) continue;
        btVector3 kmin, kmax;
        kb.body->getCollisionShape()->getAabb(kb.body->getWorldTransform(), kmin, kmax);
        if (!relevant(kmin, kmax)) continue;
        for (int s : kb.solids) {
            const ColliderRec& sr = colliders[static_cast<size_t>(s)];
            const btTransform pose = kb.body->getWorldTransform() * sr.local;
            btVector3 smin, smax;
            sr.shape->getAabb(pose, smin, smax);
            if (relevant(smin, smax)) add(*sr.shape, pose);
        }
    }
    return ok;
}

void PhysicsImpl::FindCrowdPairs() {
    crowdPairs.clear();
    if (listingDirty) RebuildWriteOrder();
    if (planarBodies.size() < 2) return;
    crowdGrid.clear();
    float maxR = 0, minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    // The records, Bullet's bodies and their proxies lie far apart in memory:
    // each is asked for a few bodies ahead of its use.
    constexpr size_t kRecordsAhead = 16, kBodiesAhead = 8, kProxiesAhead = 3;
    const size_t count = planarBodies.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kRecordsAhead < count) PrefetchLines(&bodies[static_cast<size_t>(planarBodies[i + kRecordsAhead])], 3);
        if (i + kBodiesAhead < count) {
            const BodyRec& ahead = bodies[static_cast<size_t>(planarBodies[i + kBodiesAhead])];
            PrefetchLines(ahead.body.get(), 4);
            __builtin_prefetch(ahead.solids.data());
        }
        if (i + kProxiesAhead < count)
            __builtin_prefetch(bodies[static_cast<size_t>(planarBodies[i + kProxiesAhead])].body->getBroadphaseHandle());
        const int body = planarBodies[i];
        const BodyRec& r = bodies[static_cast<size_t>(body)];
        const btVector3& p = r.body->getWorldTransform().getOrigin();
        if (!std::isfinite(p.x()) || !std::isfinite(p.z())) continue;  // nowhere: nothing to part from
        const bool first = crowdGrid.empty();
        const btBroadphaseProxy* proxy = r.body->getBroadphaseHandle();
        crowdGrid.push_back({p.x(), p.z(), p.y() + r.planarBottom, p.y() + r.planarTop, r.planarRadius,
                             r.planarInvMassX, r.planarInvMassZ, body, p.x(), p.z(), 0, 0,
                             proxy ? proxy->m_collisionFilterGroup : 0, proxy ? proxy->m_collisionFilterMask : 0,
                             r.solids[0], r.body->isActive(), !r.joints.empty()});
        maxR = std::max(maxR, r.planarRadius);
        minX = first ? p.x() : std::min(minX, p.x());
        maxX = first ? p.x() : std::max(maxX, p.x());
        minZ = first ? p.z() : std::min(minZ, p.z());
        maxZ = first ? p.z() : std::max(maxZ, p.z());
    }
    const size_t n = crowdGrid.size();
    if (n < 2) return;
    // Cells at least as wide as the widest reach, so that a body's partners lie
    // in the 3 x 3 cells around its own; a sparse crowd gets wider cells rather
    // than more than a few cells a body.
    float cell = 2 * maxR + kCrowdPairMargin;
    const double cellLimit = 4.0 * static_cast<double>(n) + 16;
    while ((static_cast<double>((maxX - minX) / cell) + 1) * (static_cast<double>((maxZ - minZ) / cell) + 1) > cellLimit)
        cell *= 2;
    const int nx = static_cast<int>((maxX - minX) / cell) + 1;
    const int nz = static_cast<int>((maxZ - minZ) / cell) + 1;
    auto cellX = [&](float x) { return std::min(static_cast<int>((x - minX) / cell), nx - 1); };
    auto cellZ = [&](float z) { return std::min(static_cast<int>((z - minZ) / cell), nz - 1); };
    // Counting sort of the bodies into cells, each cell in ascending body order.
    crowdCellStart.assign(static_cast<size_t>(nx) * static_cast<size_t>(nz) + 1, 0);
    crowdCellOf.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const int c = cellZ(crowdGrid[k].z) * nx + cellX(crowdGrid[k].x);
        crowdCellOf[k] = c;
        ++crowdCellStart[static_cast<size_t>(c) + 1];
    }
    for (size_t c = 1; c < crowdCellStart.size(); ++c) crowdCellStart[c] += crowdCellStart[c - 1];
    // The cells' bodies as compact copies of what the tests read first, in
    // cell order.
    crowdCellItems.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const CrowdBody& b = crowdGrid[k];
        crowdCellItems[static_cast<size_t>(crowdCellStart[static_cast<size_t>(crowdCellOf[k])]++)] = {
            b.x, b.z, b.radius, b.bottom, b.top, b.group, b.mask, static_cast<int>(k)};
    }
    for (size_t c = crowdCellStart.size() - 1; c > 0; --c) crowdCellStart[c] = crowdCellStart[c - 1];
    crowdCellStart[0] = 0;
    // Each pair once, from its lower body, in ascending order of that body: the
    // order depends on nothing but the bodies and their places. A cell's
    // bodies are in ascending order and are taken in that order, so a cell's
    // cursor passes each body as it is taken: the bodies past the cursors are
    // those above the one taken.
    crowdCellCursor.assign(crowdCellStart.begin(), crowdCellStart.end() - 1);
    for (size_t k = 0; k < n; ++k) {
        const CrowdBody& a = crowdGrid[k];
        ++crowdCellCursor[static_cast<size_t>(crowdCellOf[k])];
        const int cx = crowdCellOf[k] % nx, cz = crowdCellOf[k] / nx;
        const int x0 = std::max(cx - 1, 0), x1 = std::min(cx + 1, nx - 1);
        for (int z = std::max(cz - 1, 0); z <= std::min(cz + 1, nz - 1); ++z)
            for (int x = x0; x <= x1; ++x) {
                const size_t c = static_cast<size_t>(z) * static_cast<size_t>(nx) + static_cast<size_t>(x);
                const int last = crowdCellStart[c + 1];
                for (int s = crowdCellCursor[c]; s < last; ++s) {
                    const CrowdCellItem& item = crowdCellItems[static_cast<size_t>(s)];
                    const float dx = item.x - a.x, dz = item.z - a.z, reach = a.radius + item.radius + kCrowdPairMargin;
                    if (dx * dx + dz * dz >= reach * reach) continue;
                    if (a.bottom >= item.top + kCrowdPairMargin || item.bottom >= a.top + kCrowdPairMargin) continue;
                    // Without a proxy both are 0: no pair.
                    if (!(a.group & item.mask) || !(item.group & a.mask)) continue;
                    const size_t m = static_cast<size_t>(item.k);
                    const CrowdBody& b = crowdGrid[m];
                    // Bullet's own rules: both asleep, or a joint that turns off
                    // collision between the two, means nothing to separate.
                    if (!a.active && !b.active) continue;
                    if ((a.joined || b.joined) &&
                        !dispatcher.needsCollision(bodies[static_cast<size_t>(a.body)].body.get(),
                                                   bodies[static_cast<size_t>(b.body)].body.get()))
                        continue;
                    crowdPairs.emplace_back(static_cast<int>(k), static_cast<int>(m));
                }
            }
    }
}

void PhysicsImpl::SeparateCrowds() {
    crowd.clear();
    crowdLinks.clear();
    crowdTouching.clear();
    crowdPlanes.clear();
    crowdLimited.clear();
    if (crowdPairs.empty()) return;
    // The bodies of the pairs, copied from the pairing's grid in the order
    // the pairs first name them.
    crowdSlotOf.assign(crowdGrid.size(), -1);
    auto slot = [&](int k) {
        int& s = crowdSlotOf[static_cast<size_t>(k)];
        if (s < 0) {
            s = static_cast<int>(crowd.size());
            crowd.push_back(crowdGrid[static_cast<size_t>(k)]);
        }
        return s;
    };
    for (const auto& [ia, ib] : crowdPairs) {
        const int a = slot(ia), b = slot(ib);
        const CrowdBody& ca = crowd[static_cast<size_t>(a)];
        const CrowdBody& cb = crowd[static_cast<size_t>(b)];
        if (ca.top <= cb.bottom || cb.top <= ca.bottom) continue;  // one above the other
        crowdLinks.push_back({a, b, ca.radius + cb.radius, 0.0f});
    }
    // The solids around each body. Nothing to look for in a world without
    // static or kinematic solids.
    crowdSolidLayers = 0;
    for (int l = 0; l < 32; ++l)
        if (trees[static_cast<size_t>(TreeIndex(l, false, false))].m_root) crowdSolidLayers |= 1u << l;
    const bool anySolids = crowdSolidLayers || !kinematicSolids.empty();
    if (anySolids) {
        for (size_t i = 0; i < crowd.size(); ++i) {
            CrowdBody& c = crowd[i];
            const float reach = c.radius + kSolidSearch;
            c.firstPlane = static_cast<int>(crowdPlanes.size());
            if (!SolidLimits(c, c.x - reach, c.x + reach, c.z - reach, c.z + reach, crowdPlanes))
                c.invMassX = c.invMassZ = 0;  // could not tell where the solid is: stay put
            c.planes = static_cast<int>(crowdPlanes.size()) - c.firstPlane;
            if (c.planes) crowdLimited.push_back(static_cast<int>(i));
        }
    }
    // Bodies free along both axes share a push by their inverse masses; a frozen
    // axis (invMassSum left 0) takes the per-axis form.
    for (CrowdLink& l : crowdLinks) {
        const CrowdBody& a = crowd[static_cast<size_t>(l.a)];
        const CrowdBody& b = crowd[static_cast<size_t>(l.b)];
        if (a.invMassX == a.invMassZ && b.invMassX == b.invMassZ) l.invMassSum = a.invMassX + b.invMassX;
    }
    // The passes read and move only positions and inverse masses, kept apart
    // from the rest of the copies so that the crowd's fit in the cache.
    crowdMotion.resize(crowd.size());
    for (size_t i = 0; i < crowd.size(); ++i) {
        const CrowdBody& c = crowd[i];
        crowdMotion[i] = {c.x, c.z, c.invMassX, c.invMassZ};
    }
    // A link moves only its two bodies, so links without a body in common may
    // swap places: what a pass gives depends only on the order of each body's
    // own links. Each link goes to the first wave after those of its bodies'
    // earlier links; a wave's links share no body, so the processor can work
    // on several at once instead of waiting on the body the list's neighbours
    // share (the list runs by the lower body).
    crowdLinkWave.resize(crowdLinks.size());
    crowdBodyWave.assign(crowd.size(), 0);
    int waves = 0;
    for (size_t k = 0; k < crowdLinks.size(); ++k) {
        const CrowdLink& l = crowdLinks[k];
        int& wa = crowdBodyWave[static_cast<size_t>(l.a)];
        int& wb = crowdBodyWave[static_cast<size_t>(l.b)];
        const int w = std::max(wa, wb);
        wa = wb = w + 1;
        crowdLinkWave[k] = w;
        waves = std::max(waves, w + 1);
    }
    StableSortByKey(crowdLinkWave, waves, crowdLinks, crowdWaveStart, crowdPassLinks);
    for (int pass = 0; pass < kCrowdPasses; ++pass) {
        for (const CrowdLink& l : crowdPassLinks) {
            CrowdMotion& a = crowdMotion[static_cast<size_t>(l.a)];
            CrowdMotion& b = crowdMotion[static_cast<size_t>(l.b)];
            const float dx = b.x - a.x, dz = b.z - a.z;
            const float d2 = dx * dx + dz * dz;
            if (d2 >= l.reach * l.reach) continue;
            const float d = std::sqrt(d2);
            float nx, nz;
            if (d > 1e-6f) {
                nx = dx / d;
                nz = dz / d;
            } else {
                // Exactly on top of each other: part them along a direction that
                // depends only on the pair, so runs stay reproducible.
                const float angle = static_cast<float>(crowd[static_cast<size_t>(l.a)].body * 7919 +
                                                       crowd[static_cast<size_t>(l.b)].body) *
                                    2.39996f;
                nx = std::cos(angle);
                nz = std::sin(angle);
            }
            // Shared by inverse mass along the normal, axis by axis.
            const float w = l.invMassSum > 0 ? l.invMassSum
                                             : (a.invMassX + b.invMassX) * nx * nx + (a.invMassZ + b.invMassZ) * nz * nz;
            if (w < 1e-12f) continue;  // neither can move this way
            const float push = (l.reach - d) / w;
            a.x -= nx * push * a.invMassX;
            a.z -= nz * push * a.invMassZ;
            b.x += nx * push * b.invMassX;
            b.z += nz * push * b.invMassZ;
        }
        for (int i : crowdLimited) {
            const CrowdBody& c = crowd[static_cast<size_t>(i)];
            CrowdMotion& m = crowdMotion[static_cast<size_t>(i)];
            for (int k = 0; k < c.planes; ++k) Project(m, crowdPlanes[static_cast<size_t>(c.firstPlane + k)]);
        }
    }
    for (size_t i = 0; i < crowd.size(); ++i) {
        crowd[i].x = crowdMotion[i].x;
        crowd[i].z = crowdMotion[i].z;
    }
    // Keep every move on the right side of its solids. A body moved beyond the
    // search looks again along the whole move.
    if (anySolids) {
        for (CrowdBody& c : crowd) {
            const float dx = c.x - c.x0, dz = c.z - c.z0;
            if (dx == 0 && dz == 0) continue;
            if (std::abs(dx) <= kSolidSearch && std::abs(dz) <= kSolidSearch) {
                if (c.planes) Clamp(c, &crowdPlanes[static_cast<size_t>(c.firstPlane)], c.planes);
                continue;
            }
            crowdPlaneScratch.clear();
            const float r = c.radius;
            const bool ok = SolidLimits(c, std::min(c.x0, c.x) - r, std::max(c.x0, c.x) + r, std::min(c.z0, c.z) - r,
                                        std::max(c.z0, c.z) + r, crowdPlaneScratch);
            if (!ok) {
                c.x = c.x0;
                c.z = c.z0;
            } else if (!crowdPlaneScratch.empty()) {
                Clamp(c, crowdPlaneScratch.data(), static_cast<int>(crowdPlaneScratch.size()));
            }
        }
    }
    // Pairs left touching (within the slop) are this step's crowd contacts.
    for (const CrowdLink& l : crowdLinks) {
        const CrowdBody& a = crowd[static_cast<size_t>(l.a)];
        const CrowdBody& b = crowd[static_cast<size_t>(l.b)];
        const float dx = b.x - a.x, dz = b.z - a.z, reach = l.reach + kCrowdTouchSlop;
        if (dx * dx + dz * dz <= reach * reach) crowdTouching.push_back(l);
    }
    // The bodies come in no order of memory: each is asked for ahead.
    constexpr size_t kRecordsAhead = 16, kBodiesAhead = 8;
    for (size_t i = 0; i < crowd.size(); ++i) {
        if (i + kRecordsAhead < crowd.size()) {
            const BodyRec& ahead = bodies[static_cast<size_t>(crowd[i + kRecordsAhead].body)];
            __builtin_prefetch(&ahead);
            __builtin_prefetch(&ahead.moved);
        }
        if (i + kBodiesAhead < crowd.size())
            PrefetchLines(bodies[static_cast<size_t>(crowd[i + kBodiesAhead].body)].body.get(), 4);
        const CrowdBody& c = crowd[i];
        BodyRec& r = bodies[static_cast<size_t>(c.body)];
        btTransform& t = r.body->getWorldTransform();
        if (t.getOrigin().x() == c.x && t.getOrigin().z() == c.z) continue;
        t.getOrigin().setX(c.x);
        t.getOrigin().setZ(c.z);
        r.body->setInterpolationWorldTransform(t);
        r.body->activate(true);
        r.moved = true;
    }
}

}  // namespace ink
