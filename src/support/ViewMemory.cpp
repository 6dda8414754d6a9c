#include "src/support/ViewMemory.h"

#include <new>

ink::BlockPool& ViewMemory() {
    // Never destroyed: views held by other statics may go after the end of main.
    static ink::BlockPool* pool = new ink::BlockPool();
    return *pool;
}

void* ViewBlock(std::size_t size, std::size_t alignment) {
    if (void* p = ViewMemory().Allocate(size, alignment)) return p;
    throw std::bad_alloc();
}
