#include "engine/physics/detail/LayeredBroadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>
#include <vector>

namespace ink {
namespace {

// How loose a leaf is kept for proxies that meet only the fixed set: a margin
// on every side and the step's motion repeated this many steps ahead.
constexpr btScalar kStaticOnlyMargin = 0.1f;
constexpr btScalar kStaticOnlySteps = 2;
// A new-pair count that makes the step's clean-up check every cached pair.
constexpr int kCleanAll = 1 << 29;

// Bullet's stage lists (its own helpers are private to its source).
void ListAppend(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

void ListRemove(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0])
        item->links[0]->links[1] = item->links[1];
    else
        list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

// Bullet's collideTTpersistentStack of a tree against a leaf, visiting the
// nodes in its order (so new pairs reach the cache in the same order), with
// the handling of each overlapping leaf inlined instead of a virtual call.
template <class F>
void CollideLeaf(const btDbvtNode* root, const btDbvtNode* leaf, std::vector<const btDbvtNode*>& stack, F&& process) {
    if (!root) return;
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        const btDbvtNode* n = stack.back();
        stack.pop_back();
        if (n == leaf || !Intersect(n->volume, leaf->volume)) continue;
        if (n->isinternal()) {
            stack.push_back(n->childs[0]);
            stack.push_back(n->childs[1]);
        } else {
            process(n);
        }
    }
}

}  // namespace

void LayeredBroadphase::CountMoving(const btBroadphaseProxy* proxy, int delta) {
    const bool elsewhere = pairedElsewhere_ &&
                           (static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex3() & pairedElsewhere_);
    const uint32_t bits = static_cast<uint32_t>(proxy->m_collisionFilterGroup);
    auto count = [delta](std::array<int, 32>& counts, uint32_t& groups, int b) {
        int& n = counts[static_cast<size_t>(b)];
        n += delta;
        if (n > 0)
            groups |= 1u << b;
        else
            groups &= ~(1u << b);
    };
    for (int b = 0; b < 32; ++b) {
        if (!(bits & (1u << b))) continue;
        count(movingCount_, movingGroups_, b);
        if (!elsewhere) count(movingOtherCount_, movingOtherGroups_, b);
    }
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                  void* userPtr, int group, int mask, btDispatcher* dispatcher) {
    btBroadphaseProxy* p = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
    CountMoving(p, 1);  // new proxies start in the moving set
    return p;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (proxy->stage != STAGECOUNT) CountMoving(proxy, -1);
    btDbvtBroadphase::destroyProxy(absproxy, dispatcher);
}

// Bullet's setAabb (without deferred collision), but the moving set is only
// searched when it holds a group the proxy's mask names.
void LayeredBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
    if (m_deferedcollide) {
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    // Bullet refreshes a kinematic body's bounds every step; one that stands
    // still would so stay in the moving set for good and make every proxy
    // whose mask names its group search that set. Left alone, it settles in
    // the fixed set like a static one. Its pairs are those it had: a proxy whose
    // bounds did not change finds no new overlap, and others find it in either set.
    if (proxy->m_aabbMin == aabbMin && proxy->m_aabbMax == aabbMax &&
        static_cast<const btCollisionObject*>(proxy->m_clientObject)->isStaticOrKinematicObject())
        return;
    ATTRIBUTE_ALIGNED16(btDbvtVolume) aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool docollide = false;
    if (proxy->stage == STAGECOUNT) {  // fixed -> moving set
        m_sets[1].remove(proxy->leaf);
        proxy->leaf = m_sets[0].insert(aabb, proxy);
        CountMoving(proxy, 1);
        docollide = true;
    } else if (!(static_cast<uint32_t>(proxy->m_collisionFilterMask) & movingGroups_)) {
        // A proxy that can pair with nothing that moves (a falling ragdoll
        // bone) meets only the fixed set, so a looser leaf costs little: it
        // is fattened ahead along this step's motion and refitted only once
        // the body leaves it, instead of nearly every step.
        ++m_updates_call;
        if (!proxy->leaf->volume.Contain(aabb)) {
            const btVector3 ahead = (aabbMin - proxy->m_aabbMin) * kStaticOnlySteps;
            aabb.Expand(btVector3(kStaticOnlyMargin, kStaticOnlyMargin, kStaticOnlyMargin));
            aabb.SignedExpand(ahead);
            m_sets[0].update(proxy->leaf, aabb);
            ++m_updates_done;
            docollide = true;
        }
    } else {
        ++m_updates_call;
        if (Intersect(proxy->leaf->volume, aabb)) {
            const btVector3 delta = aabbMin - proxy->m_aabbMin;
            btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
            if (delta[0] < 0) velocity[0] = -velocity[0];
            if (delta[1] < 0) velocity[1] = -velocity[1];
            if (delta[2] < 0) velocity[2] = -velocity[2];
            if (m_sets[0].update(proxy->leaf, aabb, velocity, gDbvtMargin)) {
                ++m_updates_done;
                docollide = true;
            }
        } else {
            m_sets[0].update(proxy->leaf, aabb);
            ++m_updates_done;
            docollide = true;
        }
    }
    ListRemove(proxy, m_stageRoots[proxy->stage]);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    ListAppend(proxy, m_stageRoots[m_stageCurrent]);
    if (!docollide) return;
    m_needcleanup = true;
    // Every overlap goes to the pair cache, as in Bullet's broadphase, but
    // those its filter would refuse for their groups or for both sides being
    // paired elsewhere, and those whose pair it already holds, go no further;
    // all are counted (Bullet's clean-up pass sizes itself by the count).
    // A proxy paired elsewhere searches the moving set only when it holds a
    // group the proxy's mask names among proxies not paired elsewhere: every
    // other overlap there is refused. Those it skips go uncounted, so the
    // step's clean-up then checks every pair, as Bullet's does whenever the
    // count reaches the number of pairs (a crowd's searches find far more
    // overlaps than there are pairs).
    const int elsewhere = pairedElsewhere_;
    const bool selfElsewhere =
        elsewhere && (static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex3() & elsewhere);
    const PairCache* known = known_;
    auto add = [this, proxy, elsewhere, selfElsewhere, known](const btDbvtNode* n) {
        ++m_newpairs;
        auto* other = static_cast<btDbvtProxy*>(n->data);
        if (!(other->m_collisionFilterGroup & proxy->m_collisionFilterMask) ||
            !(proxy->m_collisionFilterGroup & other->m_collisionFilterMask))
            return;
        if (selfElsewhere && (static_cast<const btCollisionObject*>(other->m_clientObject)->getUserIndex3() & elsewhere))
            return;
        if (known && known->Holds(other, proxy)) return;
        m_paircache->addOverlappingPair(other, proxy);
    };
    CollideLeaf(m_sets[1].m_root, proxy->leaf, stack_, add);
    const uint32_t mask = static_cast<uint32_t>(proxy->m_collisionFilterMask);
    if (mask & (selfElsewhere ? movingOtherGroups_ : movingGroups_))
        CollideLeaf(m_sets[0].m_root, proxy->leaf, stack_, add);
    else if (mask & movingGroups_)
        m_newpairs = std::max(m_newpairs, kCleanAll);
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // This pass moves the proxies of the next stage list to the fixed set.
    for (btDbvtProxy* p = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]; p; p = p->links[1])
        CountMoving(p, -1);
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void LayeredBroadphase::resetPool(btDispatcher* dispatcher) {
    btDbvtBroadphase::resetPool(dispatcher);
    if (m_sets[0].m_leaves == 0) {
        movingCount_.fill(0);
        movingOtherCount_.fill(0);
        movingGroups_ = movingOtherGroups_ = 0;
    }
}

}  // namespace ink
