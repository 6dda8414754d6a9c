#pragma once
// Bullet's dynamic-tree broadphase that knows which collision groups sit in its
// set of moving proxies, so that a moving proxy whose mask names none of them
// skips its search of that set: every overlap it would find there is a pair
// the collision matrix refuses. A battle's falling ragdoll bones, which touch
// only the ground and the course, so no longer walk the tree of the moving
// crowd. A proxy that can pair with nothing in the moving set keeps a looser
// leaf, fattened along its motion, so a falling bone refits its leaf and
// searches the fixed set only every few steps. Every overlap Bullet's own
// broadphase finds is found.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics/detail/PairCache.h"

namespace ink {

class LayeredBroadphase : public btDbvtBroadphase {
public:
    explicit LayeredBroadphase(btOverlappingPairCache* pairs) : btDbvtBroadphase(pairs) {}
    // With our pair cache, overlaps whose pair it holds go no further.
    explicit LayeredBroadphase(PairCache* pairs) : btDbvtBroadphase(pairs), known_(pairs) {}

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void resetPool(btDispatcher* dispatcher) override;

    // The groups of the proxies in the moving set (each bit with a proxy).
    uint32_t movingGroups() const { return movingGroups_; }

    // Proxies whose objects both carry `flag` in their third user index never
    // pair here (their pairs are found elsewhere); the pair cache's filter must
    // refuse such pairs too. Such a proxy searches the moving set only while it
    // holds a proxy without the flag that the mask names; a step that skips a
    // search checks every cached pair in its clean-up. 0: none.
    void setPairedElsewhere(int flag) { pairedElsewhere_ = flag; }

private:
    void CountMoving(const btBroadphaseProxy* proxy, int delta);
    std::array<int, 32> movingCount_{}, movingOtherCount_{};
    uint32_t movingGroups_ = 0;
    uint32_t movingOtherGroups_ = 0;  // those of proxies not paired elsewhere
    int pairedElsewhere_ = 0;
    const PairCache* known_ = nullptr;
    std::vector<const btDbvtNode*> stack_;  // kept for the searches
};

}  // namespace ink
