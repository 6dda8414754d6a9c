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
// PhysicsImpl.h), which stay fixed while an object is in the world.
#include <btBulletCollisionCommon.h>

#include <vector>

namespace ink {

class PairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    std::vector<btBroadphaseProxy*>& Partners(const btBroadphaseProxy* proxy);
    // The positions of `proxy`'s pairs in the pair array, ascending.
    void PairIndices(btBroadphaseProxy* proxy);

    std::vector<std::vector<btBroadphaseProxy*>> partners_;  // by object key
    std::vector<int> indices_;
};

}  // namespace ink
