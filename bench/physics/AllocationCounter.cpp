#include "AllocationCounter.h"

#include "engine/physics/BulletMemory.h"

long long HeapAllocationCount() {
    return AllocationCount() + static_cast<long long>(ink::BulletMemory::GetStats().heapAllocations);
}

long long BulletRequestCount() { return static_cast<long long>(ink::BulletMemory::GetStats().requests); }
