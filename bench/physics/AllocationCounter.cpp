#include "AllocationCounter.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>

namespace {
void* CountedAlloc(size_t size) {
    CountAllocation();
    return std::malloc(size ? size : 1);
}
void CountedFree(void* p) { std::free(p); }
}  // namespace

void CountBulletAllocations() { btAlignedAllocSetCustom(&CountedAlloc, &CountedFree); }
