#pragma once
// Heap allocations of a physics benchmark: operator new (common) and the blocks
// Bullet's pool took from the heap (engine/physics/BulletMemory.h). A Bullet
// request served from the pool's free lists takes nothing from the heap and is
// not counted here.
#include "../common/AllocationCounter.h"

long long HeapAllocationCount();
// Bullet's requests that its pool served from the blocks it kept.
long long BulletPooledCount();
