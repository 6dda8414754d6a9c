// The broadphase that skips searches the collision matrix makes useless must
// still find every overlap Bullet's own finds: a missed pair is a bone falling
// through the ground or a gate that never reports.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/detail/LayeredBroadphase.h"
#include "engine/physics/detail/PairCache.h"

namespace {

// The world's rule in short: both masks must name the other's group, and two
// static or kinematic objects never pair.
struct MaskFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
    }
};

enum class Kind { Dynamic, Kinematic, Static };

struct Item {
    Kind kind;
    int group, mask;
    btVector3 min, max;
    std::unique_ptr<btCollisionObject> object;
    btBroadphaseProxy* ref = nullptr;
    btBroadphaseProxy* layered = nullptr;
};

// A broadphase under test with its own cache, as the world holds them.
struct Phase {
    explicit Phase(bool layeredKind) {
        cache.setOverlapFilterCallback(&filter);
        if (layeredKind)
            bp = std::make_unique<ink::LayeredBroadphase>(&cache);
        else
            bp = std::make_unique<btDbvtBroadphase>(&cache);
    }
    MaskFilter filter;
    btHashedOverlappingPairCache cache;
    std::unique_ptr<btDbvtBroadphase> bp;
};

bool Overlap(const Item& a, const Item& b) {
    return TestAabbAgainstAabb2(a.min, a.max, b.min, b.max);
}

// The pairs of the cache whose boxes overlap now, by item index.
std::set<std::pair<int, int>> Touching(btHashedOverlappingPairCache& cache, const std::vector<Item>& items) {
    std::set<std::pair<int, int>> out;
    for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& p = cache.getOverlappingPairArray()[i];
        const int a = static_cast<const btCollisionObject*>(p.m_pProxy0->m_clientObject)->getUserIndex();
        const int b = static_cast<const btCollisionObject*>(p.m_pProxy1->m_clientObject)->getUserIndex();
        if (Overlap(items[static_cast<size_t>(a)], items[static_cast<size_t>(b)]))
            out.insert({std::min(a, b), std::max(a, b)});
    }
    return out;
}

TEST(LayeredBroadphase, FindsTheOverlapsOfBulletsOwnBroadphase) {
    // Groups as in a battle: a crowd that meets itself, bones that meet only
    // the ground and the course, a ground, a course with a kinematic part that
    // mostly stands still.
    constexpr int kCrowd = 1, kBone = 2, kGround = 4, kCourse = 8;
    Phase ref(false), layered(true);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0, 12), step(-0.3f, 0.3f), size(0.2f, 1.5f);
    std::vector<Item> items;
    auto add = [&](Kind kind, int group, int mask) {
        Item it{kind, group, mask, {}, {}, std::make_unique<btCollisionObject>(), nullptr, nullptr};
        const btVector3 c(pos(rng), pos(rng) * 0.3f, pos(rng));
        const btVector3 h(size(rng), size(rng), size(rng));
        it.min = c - h * 0.5f;
        it.max = c + h * 0.5f;
        it.object->setUserIndex(static_cast<int>(items.size()));
        it.object->setCollisionFlags(kind == Kind::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                     : kind == Kind::Static  ? btCollisionObject::CF_STATIC_OBJECT
                                                             : 0);
        it.ref = ref.bp->createProxy(it.min, it.max, 0, it.object.get(), group, mask, nullptr);
        it.layered = layered.bp->createProxy(it.min, it.max, 0, it.object.get(), group, mask, nullptr);
        items.push_back(std::move(it));
    };
    add(Kind::Static, kGround, kBone);
    for (int i = 0; i < 4; ++i) add(Kind::Static, kCourse, kCrowd | kBone);
    for (int i = 0; i < 3; ++i) add(Kind::Kinematic, kCourse, kCrowd | kBone);
    for (int i = 0; i < 40; ++i) add(Kind::Dynamic, kCrowd, kCrowd | kCourse);
    for (int i = 0; i < 40; ++i) add(Kind::Dynamic, kBone, kGround | kCourse);
    auto place = [&](Item& it, const btVector3& min, const btVector3& max) {
        it.min = min;
        it.max = max;
        ref.bp->setAabb(it.ref, min, max, nullptr);
        layered.bp->setAabb(it.layered, min, max, nullptr);
    };
    std::vector<int> gone;
    int skippedSteps = 0, bonesOnCourse = 0;
    for (int frame = 0; frame < 300; ++frame) {
        for (size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            if (!it.ref || it.kind == Kind::Static) continue;
            // Bullet refreshes every active body each step; a kinematic one
            // stands still but for a few jumps and one slow stretch.
            btVector3 d(0, 0, 0);
            if (it.kind == Kind::Dynamic) d = btVector3(step(rng), step(rng), step(rng));
            if (it.kind == Kind::Kinematic && (frame == 100 + static_cast<int>(i) || frame == 200)) d = btVector3(2, 0, 1);
            // A slow platform: within its leaf's margin most steps, so the
            // bones that reach it must find it themselves.
            if (it.kind == Kind::Kinematic && frame >= 220 && frame < 290) d = btVector3(0.01f, 0, 0.01f);
            // Now and then one is thrown to a new place; all stay in the field.
            const btVector3 centre = (it.min + it.max) * 0.5f;
            if (it.kind == Kind::Dynamic && frame % 50 == static_cast<int>(i % 50))
                d = btVector3(pos(rng), pos(rng) * 0.3f, pos(rng)) - centre;
            const btVector3 next = centre + d;
            if (next.x() < 0 || next.x() > 12 || next.z() < 0 || next.z() > 12 || next.y() < 0 || next.y() > 4) d = -d;
            place(it, it.min + d, it.max + d);
        }
        if (frame == 150) {  // a static piece is moved once by game code
            place(items[1], items[1].min + btVector3(0, 0, 3), items[1].max + btVector3(0, 0, 3));
        }
        if (frame % 30 == 29) {  // fighters fall and new ones come
            const int i = 8 + static_cast<int>(rng() % 80);
            Item& it = items[static_cast<size_t>(i)];
            if (it.ref) {
                ref.bp->destroyProxy(it.ref, nullptr);
                layered.bp->destroyProxy(it.layered, nullptr);
                it.ref = it.layered = nullptr;
            }
            add(Kind::Dynamic, frame % 60 == 29 ? kBone : kCrowd, frame % 60 == 29 ? kGround | kCourse : kCrowd | kCourse);
        }
        ref.bp->calculateOverlappingPairs(nullptr);
        layered.bp->calculateOverlappingPairs(nullptr);
        if (!(static_cast<ink::LayeredBroadphase&>(*layered.bp).movingGroups() & kCourse)) ++skippedSteps;
        const std::set<std::pair<int, int>> expected = Touching(ref.cache, items);
        ASSERT_EQ(Touching(layered.cache, items), expected) << "frame " << frame;
        for (const auto& [a, b] : expected)
            if (items[static_cast<size_t>(b)].group == kBone && items[static_cast<size_t>(a)].group == kCourse) ++bonesOnCourse;
    }
    EXPECT_GT(bonesOnCourse, 50);
    // The still course parts left the moving set, so the bones' searches of it
    // were skipped for most of the run.
    EXPECT_GT(skippedSteps, 100);
    for (Item& it : items) {
        if (!it.ref) continue;
        ref.bp->destroyProxy(it.ref, nullptr);
        layered.bp->destroyProxy(it.layered, nullptr);
    }
    EXPECT_EQ(static_cast<ink::LayeredBroadphase&>(*layered.bp).movingGroups(), 0u);
}

// The pairs of a cache in the order of its array, by item index.
std::vector<std::pair<int, int>> PairOrder(btOverlappingPairCache& cache) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& p = cache.getOverlappingPairArray()[i];
        out.emplace_back(static_cast<const btCollisionObject*>(p.m_pProxy0->m_clientObject)->getUserIndex(),
                         static_cast<const btCollisionObject*>(p.m_pProxy1->m_clientObject)->getUserIndex());
    }
    return out;
}

TEST(LayeredBroadphase, LeavesOutPairsFoundElsewhereAsBulletsOwnWithTheFilter) {
    // An upright crowd whose pairs among itself are found elsewhere, loose
    // bodies that meet the crowd and each other, and a few static pieces. With
    // a filter that refuses the crowd's own pairs, Bullet's broadphase must
    // end every step with the same pairs in the same order, and count the same
    // overlaps (its clean-up pass sizes itself by that count). While the loose
    // bodies rest (out of the moving set), the crowd skips its search of the
    // moving set and the clean-up checks every pair, as Bullet's does when the
    // overlaps it counts outnumber the pairs.
    constexpr int kElsewhere = 1;
    constexpr int kCrowd = 1, kLoose = 2, kCourse = 8;
    struct ElsewhereFilter : MaskFilter {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
            auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
            if ((a->getUserIndex3() & kElsewhere) && (b->getUserIndex3() & kElsewhere)) return false;
            return MaskFilter::needBroadphaseCollision(p0, p1);
        }
    };
    ElsewhereFilter filter;
    btHashedOverlappingPairCache refCache;
    ink::PairCache layeredCache;  // as the world holds it: pairs it holds are not added again
    refCache.setOverlapFilterCallback(&filter);
    layeredCache.setOverlapFilterCallback(&filter);
    btDbvtBroadphase ref(&refCache);
    ink::LayeredBroadphase layered(&layeredCache);
    layered.setPairedElsewhere(kElsewhere);

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(0, 8), step(-0.15f, 0.15f);
    std::vector<Item> items;
    auto add = [&](Kind kind, int group, int mask, bool elsewhere, float half) {
        Item it{kind, group, mask, {}, {}, std::make_unique<btCollisionObject>(), nullptr, nullptr};
        const btVector3 c(pos(rng), 0.5f, pos(rng));
        it.min = c - btVector3(half, 0.5f, half);
        it.max = c + btVector3(half, 0.5f, half);
        it.object->setUserIndex(static_cast<int>(items.size()));
        it.object->setUserIndex2(1);  // the pair cache's kind of object
        it.object->setUserIndex3(elsewhere ? kElsewhere : 0);
        it.object->setCollisionFlags(kind == Kind::Static ? btCollisionObject::CF_STATIC_OBJECT : 0);
        it.ref = ref.createProxy(it.min, it.max, 0, it.object.get(), group, mask, nullptr);
        it.layered = layered.createProxy(it.min, it.max, 0, it.object.get(), group, mask, nullptr);
        items.push_back(std::move(it));
    };
    for (int i = 0; i < 3; ++i) add(Kind::Static, kCourse, kCrowd | kLoose, false, 0.8f);
    for (int i = 0; i < 60; ++i) add(Kind::Dynamic, kCrowd, kCrowd | kLoose | kCourse, true, 0.35f);
    for (int i = 0; i < 15; ++i) add(Kind::Dynamic, kLoose, kCrowd | kLoose | kCourse, false, 0.25f);
    int crowdWithLoose = 0, skippedFrames = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const bool looseRest = frame >= 100 && frame < 150;
        for (Item& it : items) {
            if (it.kind == Kind::Static) continue;
            if (looseRest && it.group == kLoose) continue;  // asleep: Bullet leaves their bounds alone
            btVector3 d(step(rng), 0, step(rng));
            const btVector3 next = (it.min + it.max) * 0.5f + d;
            if (next.x() < 0 || next.x() > 8 || next.z() < 0 || next.z() > 8) d = -d;
            it.min += d;
            it.max += d;
            ref.setAabb(it.ref, it.min, it.max, nullptr);
            layered.setAabb(it.layered, it.min, it.max, nullptr);
        }
        if (layered.m_newpairs >= (1 << 29)) {  // a search skipped: every pair checked
            ++skippedFrames;
            ASSERT_GE(ref.m_newpairs, refCache.getNumOverlappingPairs()) << "frame " << frame;
        } else {
            ASSERT_EQ(layered.m_newpairs, ref.m_newpairs) << "frame " << frame;
        }
        ref.calculateOverlappingPairs(nullptr);
        layered.calculateOverlappingPairs(nullptr);
        const std::vector<std::pair<int, int>> expected = PairOrder(refCache);
        ASSERT_EQ(PairOrder(layeredCache), expected) << "frame " << frame;
        for (const auto& [a, b] : expected) {
            const bool ea = items[static_cast<size_t>(a)].object->getUserIndex3() != 0;
            const bool eb = items[static_cast<size_t>(b)].object->getUserIndex3() != 0;
            ASSERT_FALSE(ea && eb);
            if (ea != eb && items[static_cast<size_t>(ea ? b : a)].group == kLoose) ++crowdWithLoose;
        }
    }
    EXPECT_GT(crowdWithLoose, 100);  // the crowd did meet the loose bodies
    EXPECT_GT(skippedFrames, 40);    // the resting ones from the fixed set
    for (Item& it : items) {
        ref.destroyProxy(it.ref, nullptr);
        layered.destroyProxy(it.layered, nullptr);
    }
}

}  // namespace
