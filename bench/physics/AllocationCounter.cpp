// Kept in its own file so the replacement operators are not inlined into
// their callers (the compiler would then see new and free mismatched).
#include "AllocationCounter.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocations{0};

void* CountedAlloc(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void CountedFree(void* p) { std::free(p); }
}  // namespace

long long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void CountBulletAllocations() { btAlignedAllocSetCustom(&CountedAlloc, &CountedFree); }

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
