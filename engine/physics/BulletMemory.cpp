#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

namespace ink::BulletMemory {
namespace {

// Never destroyed: Bullet objects owned by other statics may be freed after
// the end of main.
BlockPool& Pool() {
    static BlockPool* pool = new BlockPool();
    return *pool;
}

void* Allocate(size_t size, int alignment) { return Pool().Allocate(size, static_cast<size_t>(alignment)); }
void Free(void* p) { Pool().Free(p); }

}  // namespace

void Install() {
    static const bool installed = (btAlignedAllocSetCustomAligned(&Allocate, &Free), true);
    (void)installed;
}

namespace {
// Before main, so that no Bullet block made by the default allocator is ever
// handed to the pool.
[[maybe_unused]] const bool kInstalled = (Install(), true);
}  // namespace

BlockPool::Stats GetStats() { return Pool().GetStats(); }
void Release() { Pool().Trim(); }

}  // namespace ink::BulletMemory
