/*
 * Keeps, beside Bullet's hashed pair array, a linked list of partners for every object that has
 * pairs, so that its pairs are found without a scan. Adding and removing let the base class act
 * first, then mirror a changed pair count into two lists, one for each side. All lists share one
 * pool of entries, and unused entries are chained from free_. A pair is reached through its list
 * entry and findPair, and positions are sorted so that the work follows the array's order.
 */
#include "engine/physics/detail/PairCache.h"

#include <algorithm>
#include <cassert>

namespace ink {
namespace {

// Index 5 of kind 2 gets key 5 * 4 + 2 = 22. Kinds run from 1 to 3, so no two objects share a key,
// but both indices must be set before the first lookup.
size_t KeyOf(const btBroadphaseProxy* proxy) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    assert(o && o->getUserIndex() >= 0 && o->getUserIndex2() > 0 && o->getUserIndex2() < 4);
    return static_cast<size_t>(o->getUserIndex()) * 4 + static_cast<size_t>(o->getUserIndex2());
}

// The hash Bullet's hashed pair cache files a pair under (its private
// getHash, btOverlappingPairCache.h), for remaking the cache's tables.
unsigned PairHash(unsigned proxyId0, unsigned proxyId1) {
    // The ids must come in the order the pair is stored in, as swapped ids give another key.
    unsigned key = proxyId0 | (proxyId1 << 16);
    key += ~(key << 15);
    key ^= (key >> 10);
    key += (key << 3);
    key ^= (key >> 6);
    key += ~(key << 11);
    key ^= (key >> 16);
    return key;
}

}  // namespace

int& PairCache::Head(const btBroadphaseProxy* proxy) {
    const size_t key = KeyOf(proxy);
    // Growing moves the array, so a reference returned earlier must not be used after a call for a
    // higher key.
    if (key >= heads_.size()) heads_.resize(key + 1, -1);
    return heads_[key];
}

void PairCache::Link(btBroadphaseProxy* proxy, btBroadphaseProxy* other) {
    int e = free_;
    if (e >= 0) {
        free_ = entries_[static_cast<size_t>(e)].next;
    } else {
        e = static_cast<int>(entries_.size());
        entries_.push_back({});
    }
    // The new entry goes in front: entry 7 put before 4 -> 2 makes 7 -> 4 -> 2.
    int& head = Head(proxy);
    entries_[static_cast<size_t>(e)] = {other, head};
    head = e;
}

void PairCache::Unlink(const btBroadphaseProxy* proxy, const btBroadphaseProxy* other) {
    // The pointer stands on the link that leads to the entry, either the head or a next field, so
    // the first entry needs no special case.
    for (int* at = &Head(proxy); *at >= 0; at = &entries_[static_cast<size_t>(*at)].next) {
        Entry& entry = entries_[static_cast<size_t>(*at)];
        if (entry.other != other) continue;
        const int e = *at;
        *at = entry.next;
        entry.next = free_;
        free_ = e;
        return;
    }
}

bool PairCache::Holds(const btBroadphaseProxy* proxy0, const btBroadphaseProxy* proxy1) const {
    // Bullet stores the proxy with the lower unique id first, and both the hash and the comparison
    // below depend on that order.
    if (proxy0->m_uniqueId > proxy1->m_uniqueId) std::swap(proxy0, proxy1);
    const int id0 = proxy0->getUid(), id1 = proxy1->getUid();
    const btBroadphasePairArray& pairs = getOverlappingPairArray();
    const int hash = static_cast<int>(PairHash(static_cast<unsigned>(id0), static_cast<unsigned>(id1)) &
                                      static_cast<unsigned>(pairs.capacity() - 1));
    if (hash >= m_hashTable.size()) return false;
    for (int i = m_hashTable[hash]; i != BT_NULL_PAIR; i = m_next[i])
        if (pairs[i].m_pProxy0->getUid() == id0 && pairs[i].m_pProxy1->getUid() == id1) return true;
    return false;
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    // A held pair is returned like a new one, so only the count tells that the lists need entries.
    if (getNumOverlappingPairs() != before) {
        Link(proxy0, proxy1);
        Link(proxy1, proxy0);
    }
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() != before) {
        Unlink(proxy0, proxy1);
        Unlink(proxy1, proxy0);
    }
    return info;
}

void PairCache::PairIndices(btBroadphaseProxy* proxy) {
    indices_.clear();
    btBroadphasePair* first = getOverlappingPairArrayPtr();
    for (int e = Head(proxy); e >= 0; e = entries_[static_cast<size_t>(e)].next)
        if (btBroadphasePair* pair = findPair(proxy, entries_[static_cast<size_t>(e)].other))
            indices_.push_back(static_cast<int>(pair - first));
    std::sort(indices_.begin(), indices_.end());
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // A scan removes the pair it meets and then looks at the pair moved into
    // its place, so the pair at the lowest position always goes next.
    while (Head(proxy) >= 0) {
        // Positions are looked up afresh each round, because a removal moves the last pair into
        // the gap. With 10 pairs and ours at 2 and 9, removing 2 brings 9 to position 2.
        PairIndices(proxy);
        if (indices_.empty()) {  // cannot happen while the lists mirror the array
            while (Head(proxy) >= 0) Unlink(proxy, entries_[static_cast<size_t>(Head(proxy))].other);
            break;
        }
        btBroadphasePair& pair = getOverlappingPairArray()[indices_.front()];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
    }
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    PairIndices(proxy);
    // Cleaning frees a pair's algorithm but leaves the pair in place, so the positions stay valid
    // throughout.
    for (int i : indices_) cleanOverlappingPair(getOverlappingPairArray()[i], dispatcher);
}

void PairCache::ReleaseIdleMemory() {
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    const int n = pairs.size();
    // Five pairs give a capacity of 8. The hash mask below needs a power of two.
    int capacity = 2;  // what the cache starts with; it doubles from there
    while (capacity < n) capacity *= 2;
    if (capacity < pairs.capacity()) {
        std::vector<btBroadphasePair> kept;
        kept.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) kept.push_back(pairs[i]);
        pairs.clear();  // frees the array
        pairs.reserve(capacity);
        for (const btBroadphasePair& p : kept) pairs.push_back(p);
        // The hash of a pair is taken modulo the array's capacity: the tables
        // are made again for the new one.
        m_hashTable.clear();
        m_next.clear();
        m_hashTable.resize(capacity, BT_NULL_PAIR);
        m_next.resize(capacity, BT_NULL_PAIR);
        for (int i = 0; i < n; ++i) {
            const unsigned id0 = static_cast<unsigned>(pairs[i].m_pProxy0->getUid());
            const unsigned id1 = static_cast<unsigned>(pairs[i].m_pProxy1->getUid());
            const int hash = static_cast<int>(PairHash(id0, id1) & static_cast<unsigned>(capacity - 1));
            m_next[i] = m_hashTable[hash];
            m_hashTable[hash] = i;
        }
        for (int i = 0; i < n; ++i) {
            assert(findPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1) == &pairs[i]);
        }
    }
    // Swapping with an empty vector gives the memory back, which clear would not.
    std::vector<int>().swap(heads_);
    std::vector<Entry>().swap(entries_);
    free_ = -1;
    for (int i = 0; i < n; ++i) {
        Link(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
        Link(pairs[i].m_pProxy1, pairs[i].m_pProxy0);
    }
    std::vector<int>().swap(indices_);
}

}  // namespace ink
