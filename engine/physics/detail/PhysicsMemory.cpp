// Giving back the room a large crowd left in the physics world's arrays
// (PhysicsWorld::ReleaseIdleMemory), without changing what the world holds or
// how it steps afterwards.
#include <algorithm>
#include <functional>
#include <iterator>

#include "engine/physics/detail/PhysicsImpl.h"

namespace ink {
namespace {

// Arrays refilled from nothing where they are used: they may start over empty.
template <class... V>
void Drop(V&... v) {
    ((V().swap(v)), ...);
}

// Arrays that carry their contents to the next step keep them in no more room
// than they need. (shrink_to_fit may keep the room of records whose moves can
// throw, as Bullet's math types declare them.)
template <class V>
void FitOne(V& v) {
    if (v.capacity() > v.size()) V(std::make_move_iterator(v.begin()), std::make_move_iterator(v.end())).swap(v);
}
template <class... V>
void Fit(V&... v) {
    (FitOne(v), ...);
}

// Cuts `slots` after `end` (every slot from there on is free and named by
// nothing), drops those slots from the free list, and raises `floor`, the
// generation a slot made later starts at, past every generation the cut slots
// had, so that no stale handle or pair can match a slot made in their place.
template <class Rec>
void CutSlots(std::vector<Rec>& slots, std::vector<int>& free, size_t end, uint32_t& floor) {
    if (end >= slots.size()) return;
    for (size_t i = end; i < slots.size(); ++i) floor = std::max(floor, slots[i].generation + 1);
    slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(end), slots.end());
    free.erase(std::remove_if(free.begin(), free.end(), [end](int i) { return static_cast<size_t>(i) >= end; }),
               free.end());
    std::make_heap(free.begin(), free.end(), std::greater<>{});
}

// One past the highest index in `list`, or `end` when that is higher.
template <class List>
size_t PastHighest(const List& list, size_t end) {
    for (int i : list)
        if (i >= 0) end = std::max(end, static_cast<size_t>(i) + 1);
    return end;
}

}  // namespace

void PhysicsImpl::ReleaseIdleMemory() {
    // Slots stay up to the highest one in use, freed but not yet reusable,
    // waiting to be rebuilt, or named by a pair of the last step or a standing
    // body's floor; the rest of each array is free and goes.
    size_t colliderEnd = 0, bodyEnd = 0, jointEnd = 0;
    for (size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i].collider) colliderEnd = i + 1;
    for (size_t i = 0; i < bodies.size(); ++i) {
        const BodyRec& b = bodies[i];
        if (!b.rb) continue;
        bodyEnd = i + 1;
        if (b.floor >= 0) colliderEnd = std::max(colliderEnd, static_cast<size_t>(b.floor) + 1);
    }
    for (size_t i = 0; i < joints.size(); ++i)
        if (joints[i].joint) jointEnd = i + 1;
    colliderEnd = PastHighest(pendingFreeColliders, PastHighest(dirtyColliders, colliderEnd));
    bodyEnd = PastHighest(pendingFreeBodies, PastHighest(dirtyBodies, PastHighest(pendingBodies, bodyEnd)));
    jointEnd = PastHighest(pendingFreeJoints, PastHighest(dirtyJoints, jointEnd));
    for (const PairKey& k : previousTriggerPairs) colliderEnd = std::max(colliderEnd, static_cast<size_t>(k.b) + 1);
    for (const ContactPair& p : previousContactPairs) {
        colliderEnd = std::max(colliderEnd, static_cast<size_t>(p.key.b) + 1);
        if (p.standingBody >= 0) bodyEnd = std::max(bodyEnd, static_cast<size_t>(p.standingBody) + 1);
    }

    CutSlots(colliders, freeColliders, colliderEnd, colliderGenerationFloor);
    CutSlots(bodies, freeBodies, bodyEnd, bodyGenerationFloor);
    CutSlots(joints, freeJoints, jointEnd, jointGenerationFloor);
    hot.resize(colliders.size());
    Fit(colliders, hot, bodies, joints, freeColliders, freeBodies, freeJoints);
    // Lists of slots in use name none of the cut ones (a removal marks them to
    // be made again before their next use).
    Fit(dirtyColliders, dirtyBodies, dirtyJoints, pendingFreeColliders, pendingFreeBodies, pendingFreeJoints,
        pendingBodies, previousTriggerPairs, previousContactPairs);
    Fit(staticColliders, childColliders, writeOrder, trackedBodies, kinematicSolids, planarBodies);
    Drop(scratchColliders, jointWork);
    Drop(crowdCellStart, crowdCellItems, crowdCellCursor, crowdCellOf, crowdGrid);
    Drop(crowdPassLinks, crowdLinkWave, crowdBodyWave, crowdWaveStart);
    Drop(crowdPairs, crowd, crowdMotion, crowdSlotOf, crowdLinks, crowdTouching, crowdPlanes, crowdPlaneScratch, crowdLimited);
    Drop(triggerPairs, triggerScratch, contactPairs, contactScratch, events, contacts, solidHits, queryLeaves);
    Drop(gridItems, gridSorted, gridFootprints, gridStart, gridFill, gridCells, sortStarts, stayMemo, standing);
    crowdStack.clear();
    nodeStack.clear();
    pairCache.ReleaseIdleMemory();
    dolls.ReleaseIdleMemory();
}

}  // namespace ink
