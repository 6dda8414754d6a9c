#pragma once
// Bullet's hashed pair cache with a list of partners per object, so that taking
// an object out of the world touches only its own pairs instead of scanning
// every pair of the world (a crowd holds thousands; bodies leave by the dozen
// in a battle).
//
// The pairs are removed and cleaned in exactly the order a scan of the pair
// array would reach them, so the array, the manifolds and everything the solver
// does afterwards come out as with Bullet's own cache.
//
// Objects are told apart by their user indices (record index and kind, see
// PhysicsImpl.h), which stay fixed while an object is in the world. The lists
// share one pool of entries, which only grows when the world holds more pairs
// than ever before.
#include <btBulletCollisionCommon.h>

#include <vector>

namespace ink {

class PairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // Whether the two proxies have their pair: the cache's own lookup, without
    // the filter that adding a pair asks first (adding a pair held changes
    // nothing, whatever the filter says).
    bool Holds(const btBroadphaseProxy* proxy0, const btBroadphaseProxy* proxy1) const;

    // Gives back the room of more pairs than the cache now holds: the pair
    // array and its hash tables shrink to the smallest power of two that holds
    // the pairs (their order stays), the partner lists are made again from the
    // pairs.
    void ReleaseIdleMemory();

private:
    struct Entry {
        btBroadphaseProxy* other;
        int next;  // next entry of the same list, or -1
    };
    int& Head(const btBroadphaseProxy* proxy);
    void Link(btBroadphaseProxy* proxy, btBroadphaseProxy* other);
    void Unlink(const btBroadphaseProxy* proxy, const btBroadphaseProxy* other);
    // The positions of `proxy`'s pairs in the pair array, ascending.
    void PairIndices(btBroadphaseProxy* proxy);

    std::vector<int> heads_;  // by object key: first entry, or -1
    std::vector<Entry> entries_;
    int free_ = -1;  // first unused entry
    std::vector<int> indices_;
};

}  // namespace ink
