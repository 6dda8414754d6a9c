#pragma once
// Allocation counting for the physics benchmark: operator new (common) and
// Bullet's aligned allocator.
#include "../common/AllocationCounter.h"

// Routes Bullet's allocations through the counter; call before any Bullet use.
void CountBulletAllocations();
