/*
 * Derives benchmark allocation figures from two running totals, operator new's and Bullet's
 * pool's.
 */
#include "AllocationCounter.h"

#include "engine/physics/BulletMemory.h"

long long HeapAllocationCount() {
    return AllocationCount() + static_cast<long long>(ink::BulletMemory::GetStats().heapAllocations);
}

long long BulletPooledCount() {
    const ink::BlockPool::Stats s = ink::BulletMemory::GetStats();
    // For example, 10 requests with 3 heap allocations give 7.
    return static_cast<long long>(s.requests - s.heapAllocations);
}
