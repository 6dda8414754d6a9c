/*
 * Rounds a request up to a size class and serves it from that class's free list, or from malloc
 * when the list is empty. A header in front of the payload records the class and the raw pointer,
 * so Free needs only the payload address. Each pool's mutex_ guards its lists and figures, while a
 * separate registry mutex guards the linked list of pools that TrimAll walks.
 */
#include "engine/core/BlockPool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A kept free block is poisoned past its link, so the sanitizer build still
// reports a use after free of a pooled block, and the leak checker can follow
// the free list to every kept block.
#define INK_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define INK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define INK_POISON(p, n) ((void)(p), (void)(n))
#define INK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace ink {
namespace {

// Every block carries this just before its payload.
struct Header {
    void* raw;       // what the heap gave
    uint32_t cls;    // size class, or kDirect
    uint32_t magic;  // kMagic while handed out
};
// The header sits in the kAlignment bytes before the payload, so a larger one would start outside
// the space reserved for it.
static_assert(sizeof(Header) <= BlockPool::kAlignment);
constexpr uint32_t kDirect = 0xffffffffu;
constexpr uint32_t kMagic = 0x1b10c9u;
constexpr uint32_t kFreed = 0xdeadu;

Header* HeaderOf(void* payload) {
    return reinterpret_cast<Header*>(static_cast<char*>(payload) - BlockPool::kAlignment);
}

// A payload of `size` bytes aligned to `alignment` behind a header; nullptr
// when the heap is exhausted.
void* FromHeap(size_t size, size_t alignment, uint32_t cls) {
    // Reserves room for the header and the largest possible shift. With raw at 0x1010 and
    // alignment 64, start is 0x1020 and the payload lands at 0x1040.
    void* raw = std::malloc(size + BlockPool::kAlignment + alignment - 1);
    if (!raw) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + BlockPool::kAlignment;
    const uintptr_t aligned = (start + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
    void* payload = reinterpret_cast<void*>(aligned);
    Header* h = HeaderOf(payload);
    h->raw = raw;
    h->cls = cls;
    h->magic = kMagic;
    return payload;
}

std::mutex g_registryMutex;
BlockPool* g_pools = nullptr;

}  // namespace

BlockPool::BlockPool() {
    std::lock_guard lock(g_registryMutex);
    nextPool_ = g_pools;
    g_pools = this;
}

BlockPool::~BlockPool() {
    {
        std::lock_guard lock(g_registryMutex);
        for (BlockPool** p = &g_pools; *p; p = &(*p)->nextPool_)
            if (*p == this) {
                *p = nextPool_;
                break;
            }
    }
    // Runs after the registry lock is released; by now TrimAll can no longer reach this pool.
    Trim();
}

// Valid up to kMaxPooled; size 0 counts as 1. For 1500 bytes, base becomes 1024 with d = 1,
// quarter is 256 and step is 1, giving class 37, whose ClassSize is 1536.
int BlockPool::ClassOf(size_t size) {
    if (size <= 512) return static_cast<int>((std::max<size_t>(size, 1) + 15) / 16) - 1;
    int d = 0;
    size_t base = 512;
    while (size > base * 2) {
        base *= 2;
        ++d;
    }
    const size_t quarter = base / 4;
    const int step = static_cast<int>((size - base + quarter - 1) / quarter) - 1;
    return 32 + 4 * d + step;
}

// The largest size that ClassOf maps to class c, so a block of the class fits any request that
// lands in it.
size_t BlockPool::ClassSize(int c) {
    if (c < 32) return 16 * static_cast<size_t>(c + 1);
    const int k = c - 32;
    const size_t base = size_t{512} << (k / 4);
    return base + static_cast<size_t>(k % 4 + 1) * (base / 4);
}

void* BlockPool::Allocate(size_t size, size_t alignment) {
    alignment = std::max<size_t>(alignment, 1);
    std::lock_guard lock(mutex_);
    ++stats_.requests;
    void* p = nullptr;
    if (size > kMaxPooled || alignment > kAlignment) {
        p = FromHeap(size, alignment, kDirect);
        if (!p) return nullptr;
        ++stats_.heapAllocations;
        return p;
    } else {
        const int c = ClassOf(size);
        if (FreeBlock* b = free_[c]) {
            INK_UNPOISON(b + 1, ClassSize(c) - sizeof(FreeBlock));
            free_[c] = b->next;
            p = b;
            // Only the magic needs renewing: raw and cls stayed in the header while the block was
            // on the list.
            HeaderOf(p)->magic = kMagic;
            stats_.bytesKept -= ClassSize(c);
        } else {
            p = FromHeap(ClassSize(c), kAlignment, static_cast<uint32_t>(c));
            if (!p) return nullptr;
            ++stats_.heapAllocations;
        }
        stats_.bytesInUse += ClassSize(c);
    }
    // Reuse only moves bytes from kept to in use, so the sum grows only when a pooled block comes
    // from the heap.
    stats_.peakBytes = std::max(stats_.peakBytes, stats_.bytesInUse + stats_.bytesKept);
    return p;
}

void BlockPool::Free(void* p) {
    if (!p) return;
    Header* h = HeaderOf(p);
    if (h->magic != kMagic) std::abort();  // not a live block of a pool: freeing it would corrupt the heap
    // A second Free of a block still on the free list meets this mark and aborts instead of
    // linking it twice.
    h->magic = kFreed;
    std::lock_guard lock(mutex_);
    if (h->cls == kDirect) {
        std::free(h->raw);
        return;
    }
    const int c = static_cast<int>(h->cls);
    auto* b = static_cast<FreeBlock*>(p);
    // The link overwrites the start of the payload; even the smallest class, 16 bytes, has room
    // for it.
    b->next = free_[c];
    free_[c] = b;
    INK_POISON(b + 1, ClassSize(c) - sizeof(FreeBlock));
    stats_.bytesInUse -= ClassSize(c);
    stats_.bytesKept += ClassSize(c);
}

// The caller holds mutex_. Blocks in use are on no list, so bytesInUse stays as it is.
void BlockPool::TrimLocked() {
    for (int c = 0; c < kClasses; ++c) {
        while (FreeBlock* b = free_[c]) {
            INK_UNPOISON(b + 1, ClassSize(c) - sizeof(FreeBlock));
            free_[c] = b->next;
            std::free(HeaderOf(b)->raw);
        }
    }
    stats_.bytesKept = 0;
}

void BlockPool::Trim() {
    std::lock_guard lock(mutex_);
    TrimLocked();
}

BlockPool::Stats BlockPool::GetStats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void BlockPool::TrimAll() {
    // Held for the whole walk, so no pool can unlink itself meanwhile. Lock order is registry
    // first, then the pool's mutex_.
    std::lock_guard lock(g_registryMutex);
    for (BlockPool* p = g_pools; p; p = p->nextPool_) p->Trim();
}

}  // namespace ink
