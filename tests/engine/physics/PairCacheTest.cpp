// The pair cache that keeps partner lists must leave the pair array exactly as
// Bullet's own cache does when an object leaves the world: the solver works the
// contacts in that order, so any difference changes how a battle plays out.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/physics/detail/PairCache.h"

namespace {

struct Objects {
    explicit Objects(int n) {
        for (int i = 0; i < n; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setUserIndex(i / 2);       // record index, shared by the two kinds
            o->setUserIndex2(1 + i % 2);  // static collider or body
            auto p = std::make_unique<btBroadphaseProxy>(btVector3(0, 0, 0), btVector3(1, 1, 1), o.get(), -1, -1);
            p->m_uniqueId = 1 + i;
            objects.push_back(std::move(o));
            proxies.push_back(std::move(p));
        }
    }
    btBroadphaseProxy* operator[](size_t i) const { return proxies[i].get(); }
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btBroadphaseProxy>> proxies;
};

std::vector<std::pair<int, int>> Array(btOverlappingPairCache& cache) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& p = cache.getOverlappingPairArray()[i];
        out.emplace_back(p.m_pProxy0->m_uniqueId, p.m_pProxy1->m_uniqueId);
    }
    return out;
}

TEST(PairCache, RemovingAnObjectLeavesThePairArrayAsBulletsOwnCacheDoes) {
    constexpr int kObjects = 60;
    Objects objects(kObjects);
    btHashedOverlappingPairCache reference;
    ink::PairCache cache;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pick(0, kObjects - 1);
    auto addSome = [&](int count) {
        for (int k = 0; k < count; ++k) {
            const int a = pick(rng), b = pick(rng);
            if (a == b) continue;
            reference.addOverlappingPair(objects[a], objects[b]);
            cache.addOverlappingPair(objects[a], objects[b]);  // repeats are one pair in both
        }
    };
    addSome(900);
    for (int round = 0; round < 40; ++round) {
        const int gone = pick(rng);
        reference.cleanProxyFromPairs(objects[gone], nullptr);
        cache.cleanProxyFromPairs(objects[gone], nullptr);
        reference.removeOverlappingPairsContainingProxy(objects[gone], nullptr);
        cache.removeOverlappingPairsContainingProxy(objects[gone], nullptr);
        ASSERT_EQ(Array(cache), Array(reference)) << "after removing object " << gone << " in round " << round;
        // Single pairs end too (the broadphase's clean-up), and new ones come.
        const int a = pick(rng), b = pick(rng);
        if (a != b) {
            reference.removeOverlappingPair(objects[a], objects[b], nullptr);
            cache.removeOverlappingPair(objects[a], objects[b], nullptr);
        }
        addSome(25);
        ASSERT_EQ(Array(cache), Array(reference)) << "round " << round;
    }
    // An object with no pairs left leaves nothing to remove.
    const int gone = pick(rng);
    cache.removeOverlappingPairsContainingProxy(objects[gone], nullptr);
    cache.removeOverlappingPairsContainingProxy(objects[gone], nullptr);
    for (const auto& [u0, u1] : Array(cache)) EXPECT_TRUE(u0 != gone + 1 && u1 != gone + 1);
}

// Bullet's cache and ours, given the same pairs and removals.
struct TwinCaches {
    explicit TwinCaches(int n) : objects(n) {}
    void Add(int a, int b) {
        if (a == b) return;
        reference.addOverlappingPair(objects[a], objects[b]);
        cache.addOverlappingPair(objects[a], objects[b]);
    }
    void Remove(int gone) {
        reference.removeOverlappingPairsContainingProxy(objects[gone], nullptr);
        cache.removeOverlappingPairsContainingProxy(objects[gone], nullptr);
    }
    Objects objects;
    btHashedOverlappingPairCache reference;
    ink::PairCache cache;
};

TEST(PairCache, ReleasingIdleMemoryKeepsThePairsAndTheirLookups) {
    constexpr int kObjects = 400;
    TwinCaches twin(kObjects);
    ink::PairCache& cache = twin.cache;
    std::mt19937 rng(5);
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // A crowd's worth of pairs, then most of the crowd leaves.
    for (int k = 0; k < 6000; ++k) twin.Add(pick(kObjects), pick(kObjects));
    for (int gone = 40; gone < kObjects; ++gone) twin.Remove(gone);
    const int capacityBefore = cache.getOverlappingPairArray().capacity();
    ASSERT_GT(cache.getNumOverlappingPairs(), 0);
    cache.ReleaseIdleMemory();
    EXPECT_LT(cache.getOverlappingPairArray().capacity(), capacityBefore / 8);
    EXPECT_EQ(Array(cache), Array(twin.reference));
    for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& p = cache.getOverlappingPairArray()[i];
        EXPECT_EQ(cache.findPair(p.m_pProxy0, p.m_pProxy1), &p) << "pair " << i;
    }
    // Afterwards it grows and loses pairs exactly as before.
    for (int round = 0; round < 30; ++round) {
        for (int k = 0; k < 40; ++k) twin.Add(pick(60), pick(60));
        twin.Remove(pick(60));
        if (round % 10 == 9) cache.ReleaseIdleMemory();
        ASSERT_EQ(Array(cache), Array(twin.reference)) << "round " << round;
    }
    // An empty cache keeps the room it starts with.
    for (int gone = 0; gone < kObjects; ++gone) twin.Remove(gone);
    cache.ReleaseIdleMemory();
    EXPECT_EQ(cache.getNumOverlappingPairs(), 0);
    EXPECT_EQ(cache.getOverlappingPairArray().capacity(), 2);
    twin.Add(1, 2);
    EXPECT_EQ(Array(cache), Array(twin.reference));
}

}  // namespace
