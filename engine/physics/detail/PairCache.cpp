#include "engine/physics/detail/PairCache.h"

#include <algorithm>
#include <cassert>

namespace ink {
namespace {

constexpr size_t kInitialPartners = 16;

size_t KeyOf(const btBroadphaseProxy* proxy) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    assert(o && o->getUserIndex() >= 0 && o->getUserIndex2() > 0 && o->getUserIndex2() < 4);
    return static_cast<size_t>(o->getUserIndex()) * 4 + static_cast<size_t>(o->getUserIndex2());
}

void Unlink(std::vector<btBroadphaseProxy*>& list, const btBroadphaseProxy* other) {
    auto it = std::find(list.begin(), list.end(), other);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

}  // namespace

std::vector<btBroadphaseProxy*>& PairCache::Partners(const btBroadphaseProxy* proxy) {
    const size_t key = KeyOf(proxy);
    if (key >= partners_.size()) partners_.resize(key + 1);
    std::vector<btBroadphaseProxy*>& list = partners_[key];
    // Room for a crowded neighbourhood from the start: lists are kept with
    // their slots, so a warm world adds pairs without allocating.
    if (list.capacity() == 0) list.reserve(kInitialPartners);
    return list;
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (getNumOverlappingPairs() != before) {
        Partners(proxy0).push_back(proxy1);
        Partners(proxy1).push_back(proxy0);
    }
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() != before) {
        Unlink(Partners(proxy0), proxy1);
        Unlink(Partners(proxy1), proxy0);
    }
    return info;
}

void PairCache::PairIndices(btBroadphaseProxy* proxy) {
    indices_.clear();
    btBroadphasePair* first = getOverlappingPairArrayPtr();
    for (btBroadphaseProxy* other : Partners(proxy))
        if (btBroadphasePair* pair = findPair(proxy, other)) indices_.push_back(static_cast<int>(pair - first));
    std::sort(indices_.begin(), indices_.end());
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // A scan removes the pair it meets and then looks at the pair moved into
    // its place, so the pair at the lowest position always goes next.
    std::vector<btBroadphaseProxy*>& list = Partners(proxy);
    while (!list.empty()) {
        PairIndices(proxy);
        if (indices_.empty()) {  // cannot happen while the lists mirror the array
            list.clear();
            break;
        }
        btBroadphasePair& pair = getOverlappingPairArray()[indices_.front()];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
    }
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    PairIndices(proxy);
    for (int i : indices_) cleanOverlappingPair(getOverlappingPairArray()[i], dispatcher);
}

}  // namespace ink
