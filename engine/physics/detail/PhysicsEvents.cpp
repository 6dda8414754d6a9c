// After the step: which trigger pairs overlap and which solid pairs touch, the
// difference from the previous step as events, and their delivery. Nothing
// here runs inside Bullet's step; the arrays are kept between steps.
#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsImpl.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {

// Solid pairs closer than this count as touching (Bullet keeps contact points
// up to its breaking threshold of 0.02 m; crowd pairs are parted to exactly 0).
constexpr float kTouchSlop = 0.01f;

PairKey MakeKey(int a, int b, uint32_t ga, uint32_t gb) {
    // Selects rather than swaps: which side is lower follows no pattern in a
    // grid's thousands of pairs, so a branch would be mispredicted half the time.
    const bool swap = a > b;
    PairKey k;
    k.a = static_cast<uint32_t>(swap ? b : a);
    k.b = static_cast<uint32_t>(swap ? a : b);
    k.genA = swap ? gb : ga;
    k.genB = swap ? ga : gb;
    return k;
}

bool SameGenerations(const PairKey& x, const PairKey& y) { return x.genA == y.genA && x.genB == y.genB; }

// Sorts pairs by their 64-bit key, (first collider << 32) | second, the first
// below `firstBound`: a counting sort on the first collider, then each run of
// one first collider (a few pairs) by the second. Thousands of pairs a step
// make this worth it over std::sort.
template <class T, class Key>
void SortByKey(std::vector<T>& v, std::vector<T>& scratch, std::vector<uint32_t>& starts, size_t firstBound, Key key) {
    const size_t n = v.size();
    auto less = [&](const T& x, const T& y) { return key(x) < key(y); };
    if (n < 64) {
        std::sort(v.begin(), v.end(), less);
        return;
    }
    starts.assign(firstBound + 1, 0);
    for (const T& e : v) {
        const uint64_t first = key(e) >> 32;
        if (first >= firstBound) {
            std::sort(v.begin(), v.end(), less);
            return;
        }
        ++starts[first + 1];
    }
    for (size_t i = 1; i <= firstBound; ++i) starts[i] += starts[i - 1];
    scratch.resize(n);
    for (const T& e : v) scratch[starts[key(e) >> 32]++] = e;
    v.swap(scratch);
    // starts[f] is now where the run of first collider f ends.
    size_t begin = 0;
    for (size_t f = 0; f < firstBound; ++f) {
        const size_t end = starts[f];
        if (end - begin > 16) {
            std::sort(v.begin() + static_cast<std::ptrdiff_t>(begin), v.begin() + static_cast<std::ptrdiff_t>(end), less);
        } else {
            for (size_t i = begin + 1; i < end; ++i) {
                const T e = v[i];
                size_t j = i;
                for (; j > begin && key(e) < key(v[j - 1]); --j) v[j] = v[j - 1];
                v[j] = e;
            }
        }
        begin = end;
    }
}


struct TriggerCollector : btDbvt::ICollide {
    PhysicsImpl& impl;
    explicit TriggerCollector(PhysicsImpl& i) : impl(i) {}
    void Process(const btDbvtNode* na, const btDbvtNode* nb) override { Test(na, nb); }
    void Test(const btDbvtNode* na, const btDbvtNode* nb) {
        Test(static_cast<int>(reinterpret_cast<intptr_t>(na->data)), static_cast<int>(reinterpret_cast<intptr_t>(nb->data)));
    }
    void Test(int ia, int ib) {
        if (ia == ib) return;
        const ColliderHot& a = impl.hot[static_cast<size_t>(ia)];
        const ColliderHot& b = impl.hot[static_cast<size_t>(ib)];
        if (a.body >= 0 && a.body == b.body) return;  // one body's own colliders
        if (a.body < 0 && b.body < 0) return;
        if (a.round && b.round) {
            const float r = a.radius + b.radius;
            if (SegmentDistance2(a.seg0, a.seg1, b.seg0, b.seg1) >= r * r) return;
        } else if (!ShapesOverlap(impl.colliders[static_cast<size_t>(ia)], impl.colliders[static_cast<size_t>(ib)])) {
            return;
        }
        impl.triggerPairs.push_back(MakeKey(ia, ib, a.generation, b.generation));
    }
};

// Collects the leaves of a tree of round shapes as grid items; `ok` is cleared
// at the first shape that is not round.
struct GridCollector : btDbvt::ICollide {
    const std::vector<ColliderHot>& hot;
    std::vector<TriggerGridItem>& out;
    bool ok = true;
    GridCollector(const std::vector<ColliderHot>& h, std::vector<TriggerGridItem>& o) : hot(h), out(o) {}
    void Process(const btDbvtNode* n) override {
        const int i = static_cast<int>(reinterpret_cast<intptr_t>(n->data));
        const ColliderHot& h = hot[static_cast<size_t>(i)];
        if (!h.round) {
            ok = false;
            return;
        }
        TriggerGridItem g;
        g.x = 0.5f * (h.seg0.x() + h.seg1.x());
        g.z = 0.5f * (h.seg0.z() + h.seg1.z());
        g.ex = h.radius + 0.5f * std::abs(h.seg1.x() - h.seg0.x());
        g.ez = h.radius + 0.5f * std::abs(h.seg1.z() - h.seg0.z());
        g.ylo = std::min(h.seg0.y(), h.seg1.y()) - h.radius;
        g.yhi = std::max(h.seg0.y(), h.seg1.y()) + h.radius;
        g.upright = h.seg0.x() == h.seg1.x() && h.seg0.z() == h.seg1.z();
        g.coreLo = std::min(h.seg0.y(), h.seg1.y());
        g.coreHi = std::max(h.seg0.y(), h.seg1.y());
        g.radius = h.radius;
        g.body = h.body;
        g.generation = h.generation;
        g.collider = i;
        if (!std::isfinite(g.x) || !std::isfinite(g.z)) ok = false;  // the tree way copes with anything
        out.push_back(g);
    }
};

// The leaves of a small tree, each queried against a large one: far fewer node
// visits than a descent of both trees when one holds a few dozen leaves and the
// other thousands (enemies against soldiers).
struct LeafQuery : btDbvt::ICollide {
    TriggerCollector& collect;
    const btDbvt& big;
    btNodeStack& stack;
    const btDbvtNode* leaf = nullptr;
    bool leafFirst = true;
    LeafQuery(TriggerCollector& c, const btDbvt& b, btNodeStack& s) : collect(c), big(b), stack(s) {}
    void Process(const btDbvtNode* n) override {
        if (!leaf) {  // enumerating the small tree
            leaf = n;
            big.collideTVNoStackAlloc(big.m_root, n->volume, stack, *this);
            leaf = nullptr;
        } else if (leafFirst) {
            collect.Test(leaf, n);
        } else {
            collect.Test(n, leaf);
        }
    }
};

}  // namespace

bool PhysicsImpl::GridTriggerPairs(const btDbvt& tx, const btDbvt& ty) {
    // A tree's items are collected once a pass (a crowd's reaches meet both
    // the other side's reaches and its bodies).
    auto collected = [this](const btDbvt& t) {
        const size_t ti = static_cast<size_t>(&t - trees.data());
        if (gridTreeFirst[ti] < 0) {
            const size_t first = gridItems.size();
            gridTreeFirst[ti] = static_cast<int>(first);
            GridCollector c(hot, gridItems);
            btDbvt::enumLeaves(t.m_root, c);
            gridTreeCount[ti] = c.ok ? static_cast<int>(gridItems.size() - first) : -1;
            if (!c.ok) gridItems.resize(first);
        }
        return gridTreeCount[ti] >= 0;
    };
    if (!collected(tx) || !collected(ty)) return false;
    const size_t ix = static_cast<size_t>(&tx - trees.data()), iy = static_cast<size_t>(&ty - trees.data());
    const TriggerGridItem* const itemsA = gridItems.data() + gridTreeFirst[ix];
    const TriggerGridItem* const itemsB = gridItems.data() + gridTreeFirst[iy];
    const size_t countA = static_cast<size_t>(gridTreeCount[ix]), countB = static_cast<size_t>(gridTreeCount[iy]);
    // Cells half as wide as the widest two shapes reach together: every overlap
    // lies within the 5 x 5 cells around a shape's own (fewer candidates than
    // 3 x 3 cells twice the size).
    float reachA = 0, reachB = 0;
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    for (size_t k = 0; k < countA; ++k) reachA = std::max({reachA, itemsA[k].ex, itemsA[k].ez});
    for (size_t k = 0; k < countB; ++k) {
        const TriggerGridItem& g = itemsB[k];
        reachB = std::max({reachB, g.ex, g.ez});
        minX = std::min(minX, g.x);
        maxX = std::max(maxX, g.x);
        minZ = std::min(minZ, g.z);
        maxZ = std::max(maxZ, g.z);
    }
    const float cell = std::max(0.5f * (reachA + reachB), 1e-3f);
    const float spanX = (maxX - minX) / cell, spanZ = (maxZ - minZ) / cell;
    // A crowd spread far wider than its shapes (or stray values) goes the tree way.
    constexpr float kMaxCells = 1 << 20;
    if (!(spanX < 4096 && spanZ < 4096) || (spanX + 1) * (spanZ + 1) > kMaxCells) return false;
    const int w = static_cast<int>(spanX) + 1, h = static_cast<int>(spanZ) + 1;
    auto column = [&](float x) { return static_cast<int>(std::clamp((x - minX) / cell, -3.0f, w + 2.0f) + 3.0f) - 3; };
    auto row = [&](float z) { return static_cast<int>(std::clamp((z - minZ) / cell, -3.0f, h + 2.0f) + 3.0f) - 3; };
    // B sorted by cell (a counting sort).
    gridStart.assign(static_cast<size_t>(w) * static_cast<size_t>(h) + 1, 0);
    gridCells.resize(countB);
    for (size_t k = 0; k < countB; ++k) {
        const int c = row(itemsB[k].z) * w + column(itemsB[k].x);
        gridCells[k] = c;
        ++gridStart[static_cast<size_t>(c) + 1];
    }
    for (size_t c = 1; c < gridStart.size(); ++c) gridStart[c] += gridStart[c - 1];
    gridSorted.resize(countB);
    gridFill.assign(gridStart.begin(), gridStart.end() - 1);
    for (size_t k = 0; k < countB; ++k) gridSorted[static_cast<size_t>(gridFill[static_cast<size_t>(gridCells[k])]++)] = itemsB[k];
    // An upright shape's footprint is a circle of its radius; any other's lies
    // within the circle around its bounds.
    auto footprint = [](const TriggerGridItem& g) { return g.upright ? g.radius : std::sqrt(g.ex * g.ex + g.ez * g.ez); };
    gridFootprints.resize(gridSorted.size());
    for (size_t k = 0; k < gridSorted.size(); ++k) {
        const TriggerGridItem& g = gridSorted[k];
        gridFootprints[k] = {g.x, g.z, footprint(g), 0.0f};
    }
    TriggerCollector collect(*this);
    for (size_t ka = 0; ka < countA; ++ka) {
        const TriggerGridItem& a = itemsA[ka];
        const int cx = column(a.x), cz = row(a.z);
        const float footA = footprint(a);
        const int x0 = std::max(cx - 2, 0), x1 = std::min(cx + 2, w - 1);
        if (x0 > x1) continue;
        for (int z = std::max(cz - 2, 0); z <= std::min(cz + 2, h - 1); ++z) {
            // The five cells of a row lie side by side in the sorted items.
            const int first = gridStart[static_cast<size_t>(z * w + x0)];
            const int last = gridStart[static_cast<size_t>(z * w + x1 + 1)];
            for (int k = first; k < last; ++k) {
                const std::array<float, 4>& f = gridFootprints[static_cast<size_t>(k)];
                const float fx = a.x - f[0], fz = a.z - f[1], fr = footA + f[2];
                if (fx * fx + fz * fz >= fr * fr) continue;
                const TriggerGridItem& b = gridSorted[static_cast<size_t>(k)];
                const float dx = a.x - b.x, dz = a.z - b.z;
                if (std::abs(dx) >= a.ex + b.ex || std::abs(dz) >= a.ez + b.ez || a.yhi <= b.ylo || b.yhi <= a.ylo)
                    continue;
                if (!a.upright || !b.upright) {
                    collect.Test(a.collider, b.collider);
                    continue;
                }
                // Two vertical cores: the distance between them in closed form.
                if (a.body >= 0 && a.body == b.body) continue;  // one body's own colliders
                if (a.body < 0 && b.body < 0) continue;
                const float dy = std::max(std::max(a.coreLo, b.coreLo) - std::min(a.coreHi, b.coreHi), 0.0f);
                const float r = a.radius + b.radius;
                if (dx * dx + dz * dz + dy * dy >= r * r) continue;
                triggerPairs.push_back(MakeKey(a.collider, b.collider, a.generation, b.generation));
            }
        }
    }
    return true;
}

void PhysicsImpl::FindTriggerPairs() {
    triggerPairs.clear();
    gridItems.clear();
    gridTreeFirst.fill(-1);
    TriggerCollector collect(*this);
    auto run = [&](int x, int y) {
        btDbvt& tx = trees[static_cast<size_t>(x)];
        btDbvt& ty = trees[static_cast<size_t>(y)];
        if (!tx.m_root || !ty.m_root) return;
        // Two large sets of round shapes (crowds' reaches and bodies): a grid in
        // the ground plane finds the same pairs at a fraction of two trees' cost.
        constexpr int kGridLeaves = 64;
        if (x != y && tx.m_leaves >= kGridLeaves && ty.m_leaves >= kGridLeaves && GridTriggerPairs(tx, ty)) return;
        if (x != y && tx.m_leaves * 4 < ty.m_leaves) {
            LeafQuery q(collect, ty, nodeStack);
            btDbvt::enumLeaves(tx.m_root, q);
        } else if (x != y && ty.m_leaves * 4 < tx.m_leaves) {
            LeafQuery q(collect, tx, nodeStack);
            q.leafFirst = false;
            btDbvt::enumLeaves(ty.m_root, q);
        } else {
            tx.collideTTpersistentStack(tx.m_root, ty.m_root, collect);
        }
    };
    uint32_t used = 0;
    for (int l = 0; l < 32; ++l)
        for (int k = 0; k < kTreesPerLayer; ++k)
            if (trees[static_cast<size_t>(l * kTreesPerLayer + k)].m_root) used |= 1u << l;
    for (int l = 0; l < 32; ++l) {
        if (!(used & (1u << l))) continue;
        const uint32_t pairs = static_cast<uint32_t>(Physics::TriggerMask(l)) & used;
        for (int m = l; m < 32; ++m) {
            if (!(pairs & (1u << m))) continue;
            const int trigL = TreeIndex(l, true, true), trigStatL = TreeIndex(l, true, false);
            const int solidL = TreeIndex(l, false, true), solidStatL = TreeIndex(l, false, false);
            const int trigM = TreeIndex(m, true, true), trigStatM = TreeIndex(m, true, false);
            const int solidM = TreeIndex(m, false, true), solidStatM = TreeIndex(m, false, false);
            // Every pair with a trigger in it and a body on at least one side.
            run(trigL, trigM);
            run(trigL, trigStatM);
            run(trigL, solidM);
            run(trigL, solidStatM);
            run(trigStatL, solidM);
            if (l != m) {
                run(trigStatL, trigM);
                run(solidL, trigM);
                run(solidL, trigStatM);
                run(solidStatL, trigM);
            }
        }
    }
    SortByKey(triggerPairs, triggerScratch, sortStarts, colliders.size(), [](const PairKey& k) { return k.order(); });
    stats.triggerPairs = static_cast<int>(triggerPairs.size());
}

int PhysicsImpl::ColliderOf(const btCollisionObject* o, int child) const {
    if (o->getUserIndex2() == kStaticCollider) {
        const int c = o->getUserIndex();
        return colliders[static_cast<size_t>(c)].collider ? c : -1;
    }
    const int bi = o->getUserIndex();
    const BodyRec& b = bodies[static_cast<size_t>(bi)];
    int c = -1;
    if (b.compound) {
        if (child >= 0 && child < static_cast<int>(b.solids.size())) c = b.solids[static_cast<size_t>(child)];
    } else if (!b.solids.empty()) {
        c = b.solids[0];
    }
    if (c < 0 || !colliders[static_cast<size_t>(c)].collider || colliders[static_cast<size_t>(c)].body != bi) return -1;
    return c;
}

bool PhysicsImpl::Compound(const btCollisionObject* o) const {
    return o->getUserIndex2() == kBody && bodies[static_cast<size_t>(o->getUserIndex())].compound != nullptr;
}

void PhysicsImpl::FindContactPairs() {
    contactPairs.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        bool touching = false;
        for (int p = 0; p < points && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= kTouchSlop;
        if (!touching) continue;
        if (!Compound(m->getBody0()) && !Compound(m->getBody1())) {
            // Two single shapes: every point names the same pair.
            const int a = ColliderOf(m->getBody0(), -1);
            const int b = ColliderOf(m->getBody1(), -1);
            if (a < 0 || b < 0) continue;
            ContactPair cp;
            cp.key = MakeKey(a, b, hot[static_cast<size_t>(a)].generation, hot[static_cast<size_t>(b)].generation);
            cp.manifold = m;
            cp.swapped = a > b;
            contactPairs.push_back(cp);
            continue;
        }
        std::array<std::pair<int, int>, 4> seen{};
        int nseen = 0;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > kTouchSlop) continue;
            const int a = ColliderOf(m->getBody0(), pt.m_index0);
            const int b = ColliderOf(m->getBody1(), pt.m_index1);
            if (a < 0 || b < 0) continue;
            bool dup = false;
            for (int s = 0; s < nseen; ++s) dup |= seen[static_cast<size_t>(s)] == std::pair(a, b);
            if (dup) continue;
            seen[static_cast<size_t>(nseen++)] = {a, b};
            ContactPair cp;
            cp.key = MakeKey(a, b, hot[static_cast<size_t>(a)].generation, hot[static_cast<size_t>(b)].generation);
            cp.manifold = m;
            cp.swapped = a > b;
            contactPairs.push_back(cp);
        }
    }
    for (int i : standing) {
        const BodyRec& r = bodies[static_cast<size_t>(i)];
        float gap = 0;
        if (r.floor < 0 || !FloorGap(r, colliders[static_cast<size_t>(r.floor)], gap) || gap > kTouchSlop) continue;
        const int a = r.solids[0], b = r.floor;
        ContactPair cp;
        cp.key = MakeKey(a, b, hot[static_cast<size_t>(a)].generation, hot[static_cast<size_t>(b)].generation);
        cp.swapped = a > b;
        cp.standingBody = i;
        contactPairs.push_back(cp);
    }
    for (const CrowdLink& l : crowdTouching) {
        // The copies name each body's solid (taken this step, unchanged since).
        const int ca = crowd[static_cast<size_t>(l.a)].solid;
        const int cb = crowd[static_cast<size_t>(l.b)].solid;
        ContactPair cp;
        cp.key = MakeKey(ca, cb, hot[static_cast<size_t>(ca)].generation, hot[static_cast<size_t>(cb)].generation);
        cp.swapped = ca > cb;
        contactPairs.push_back(cp);
    }
    SortByKey(contactPairs, contactScratch, sortStarts, colliders.size(), [](const ContactPair& c) { return c.key.order(); });
    // A pair can come from two manifolds (a compound against two others); keep one.
    contactPairs.erase(std::unique(contactPairs.begin(), contactPairs.end(),
                                   [](const ContactPair& x, const ContactPair& y) {
                                       return x.key.order() == y.key.order();
                                   }),
                       contactPairs.end());
    stats.contactPairs = static_cast<int>(contactPairs.size());
    stats.crowdPairs = static_cast<int>(crowdPairs.size());
}

bool PhysicsImpl::PairStillValid(const PairKey& k) const {
    const ColliderRec& a = colliders[k.a];
    const ColliderRec& b = colliders[k.b];
    return a.collider && b.collider && a.generation == k.genA && b.generation == k.genB;
}

void PhysicsImpl::FillContact(const ContactPair& p, ContactRecord& out) const {
    // Side a is the pair's lower collider index; normals point toward it.
    const ColliderRec& ca = colliders[p.key.a];
    const ColliderRec& cb = colliders[p.key.b];
    auto velocity = [&](const ColliderRec& c) {
        if (c.body < 0) return Vec3(0);
        const BodyRec& b = bodies[static_cast<size_t>(c.body)];
        if (!b.inWorld) return Vec3(0);
        return FromBt(b.dynamic ? b.velocityBefore : b.body->getLinearVelocity());
    };
    out.velocityA = velocity(ca);
    out.velocityB = velocity(cb);
    out.count = 0;
    if (p.manifold) {
        const btPersistentManifold& m = *p.manifold;
        for (int i = 0; i < m.getNumContacts() && out.count < Collision::kMaxContacts; ++i) {
            const btManifoldPoint& pt = m.getContactPoint(i);
            int a = ColliderOf(m.getBody0(), pt.m_index0), b = ColliderOf(m.getBody1(), pt.m_index1);
            // m_normalWorldOnB points from body1 toward body0.
            Vec3 normal = FromBt(pt.m_normalWorldOnB);
            if (p.swapped) {
                std::swap(a, b);
                normal = -normal;
            }
            if (a != static_cast<int>(p.key.a) || b != static_cast<int>(p.key.b)) continue;
            ContactPoint& cp = out.points[static_cast<size_t>(out.count++)];
            cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = normal;
            cp.separation = pt.getDistance();
        }
        return;
    }
    if (p.standingBody >= 0) {
        // A standing body and its floor: one point straight below the body, on
        // the top face.
        const BodyRec& body = bodies[static_cast<size_t>(p.standingBody)];
        const ColliderRec& self = colliders[static_cast<size_t>(body.solids[0])];
        const ColliderRec& floor = colliders[static_cast<size_t>(body.floor)];
        const btVector3 c = (body.body->getWorldTransform() * self.local).getOrigin();
        float gap = 0;
        FloorGap(body, floor, gap);
        ContactPoint& cp = out.points[0];
        out.count = 1;
        cp.point = Vec3(c.x(), floor.staticObject->getWorldTransform().getOrigin().y() + floor.geom.halfExtents.y, c.z());
        cp.normal = Vec3(0, static_cast<int>(p.key.a) == body.solids[0] ? 1.0f : -1.0f, 0);
        cp.separation = gap;
        return;
    }
    // An upright-crowd pair: one point halfway between the two rims.
    const BodyRec& ba = bodies[static_cast<size_t>(ca.body)];
    const BodyRec& bb = bodies[static_cast<size_t>(cb.body)];
    const btVector3 pa = ba.body->getWorldTransform().getOrigin();
    const btVector3 pb = bb.body->getWorldTransform().getOrigin();
    btVector3 d(pa.x() - pb.x(), 0, pa.z() - pb.z());
    const float len = d.length();
    const btVector3 n = len > 1e-6f ? d / len : btVector3(1, 0, 0);
    ContactPoint& cp = out.points[0];
    out.count = 1;
    const btVector3 rimA = pa - n * ba.planarRadius, rimB = pb + n * bb.planarRadius;
    cp.point = FromBt((rimA + rimB) * 0.5f);
    cp.point.y = 0.5f * (std::max(pa.y() + ba.planarBottom, pb.y() + bb.planarBottom) +
                         std::min(pa.y() + ba.planarTop, pb.y() + bb.planarTop));
    cp.normal = FromBt(n);
    cp.separation = len - ba.planarRadius - bb.planarRadius;
}

bool PhysicsImpl::HearsStay(uint32_t i) {
    uint32_t& memo = stayMemo[i];
    if ((memo >> 1) == stepSerial) return memo & 1;
    auto listens = [](const GameObject& o) {
        if (o.listenerBitsCover()) return o.stayListeners() != 0;
        for (const auto& c : o.components())
            if (c->wantsTriggerStay()) return true;
        return false;
    };
    const ColliderRec& r = colliders[i];
    bool hears = listens(r.collider->gameObject());
    if (!hears && hot[i].bodyElsewhere) hears = listens(bodies[static_cast<size_t>(r.body)].rb->gameObject());
    memo = (stepSerial << 1) | (hears ? 1u : 0u);
    return hears;
}

void PhysicsImpl::CollectEvents() {
    events.clear();
    contacts.clear();
    // Who hears stays is looked up at most once a collider a step.
    stepSerial = (stepSerial + 1) & 0x7fffffffu;
    if (stayMemo.size() < colliders.size()) stayMemo.resize(colliders.size(), 0);
    auto event = [&](PendingEvent::Kind kind, const PairKey& k, int contact) {
        const ColliderHot& a = hot[k.a];
        const ColliderHot& b = hot[k.b];
        PendingEvent e;
        e.kind = kind;
        e.colliderA = a.colliderId;
        e.colliderB = b.colliderId;
        e.bodyA = a.bodyId;
        e.bodyB = b.bodyId;
        e.bodyElsewhereA = a.bodyElsewhere;
        e.bodyElsewhereB = b.bodyElsewhere;
        e.contact = contact;
        e.indexA = k.a;
        e.indexB = k.b;
        events.push_back(e);
    };
    // Triggers: a merge of two sorted lists.
    {
        const auto& prev = previousTriggerPairs;
        const auto& cur = triggerPairs;
        size_t i = 0, j = 0;
        int enters = 0, exits = 0;
        // Pairs come sorted by their first collider: its answer serves its run.
        uint32_t lastA = UINT32_MAX;
        bool lastHears = false;
        constexpr size_t kAhead = 16;  // the second colliders are scattered
        while (i < prev.size() || j < cur.size()) {
            if (j + kAhead < cur.size()) {
                const uint32_t ahead = cur[j + kAhead].b;
                Prefetch(&hot[ahead].generation);
                Prefetch(&hot[ahead].colliderId);
                Prefetch(&stayMemo[ahead]);
            }
            if (j == cur.size() || (i < prev.size() && prev[i].order() < cur[j].order())) {
                if (PairStillValid(prev[i])) {
                    event(PendingEvent::TriggerExit, prev[i], -1);
                    ++exits;
                }
                ++i;
            } else if (i == prev.size() || cur[j].order() < prev[i].order()) {
                event(PendingEvent::TriggerEnter, cur[j], -1);
                ++enters;
                ++j;
            } else {
                // Same two slots: the same colliders in the same roles stay
                // (an event only if a side has a component that hears stays);
                // otherwise the old pair ends silently and the new one enters.
                if (SameGenerations(prev[i], cur[j])) {
                    if (cur[j].a != lastA) {
                        lastA = cur[j].a;
                        lastHears = HearsStay(lastA);
                    }
                    if (lastHears || HearsStay(cur[j].b)) event(PendingEvent::TriggerStay, cur[j], -1);
                } else {
                    event(PendingEvent::TriggerEnter, cur[j], -1);
                    ++enters;
                }
                ++i;
                ++j;
            }
        }
        stats.triggerEvents = enters + exits;
        previousTriggerPairs.swap(triggerPairs);
    }
    // Solid contacts: only the new ones are events.
    {
        const auto& prev = previousContactPairs;
        const auto& cur = contactPairs;
        size_t i = 0;
        for (const ContactPair& c : cur) {
            while (i < prev.size() && prev[i].key.order() < c.key.order()) ++i;
            const bool old = i < prev.size() && prev[i].key.order() == c.key.order() && SameGenerations(prev[i].key, c.key);
            if (old) continue;
            contacts.emplace_back();
            FillContact(c, contacts.back());
            event(PendingEvent::CollisionEnter, c.key, static_cast<int>(contacts.size()) - 1);
        }
        previousContactPairs.swap(contactPairs);
    }
}

}  // namespace ink
