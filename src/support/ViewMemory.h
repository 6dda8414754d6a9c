#pragma once
// Memory of the battle's views (soldiers, enemies): a view made when another
// has gone takes the gone one's blocks, so a warm battle spawns its fighters
// without taking anything new from the heap. Its free blocks go back between
// levels with every pool's (ink::ReturnFreeMemory).
//
//   std::shared_ptr<V> view = AdoptInViewMemory(new (ViewBlock(sizeof(V), alignof(V))) V());
#include <cstddef>
#include <memory>

#include "engine/core/BlockPool.h"

ink::BlockPool& ViewMemory();
// A block for one view; throws std::bad_alloc when the heap is exhausted.
void* ViewBlock(std::size_t size, std::size_t alignment);

template <class T>
struct ViewMemoryDelete {
    void operator()(T* p) const noexcept {
        p->~T();
        ViewMemory().Free(p);
    }
};

// Owns a view constructed in a ViewBlock; the control block comes from the
// same pool.
template <class T>
std::shared_ptr<T> AdoptInViewMemory(T* p) {
    return std::shared_ptr<T>(p, ViewMemoryDelete<T>{}, ink::BlockPoolAllocator<T>(ViewMemory()));
}
