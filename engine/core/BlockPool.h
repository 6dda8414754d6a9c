#pragma once
// A size-class pool of heap blocks: a freed block is kept on its class's free
// list and handed out again to the next request of that class, so a workload
// that keeps freeing and making objects of the same sizes (a battle's fighters
// falling and arriving) stops taking memory from the heap once its peak is
// reached.
//
// Memory held: the blocks in use plus the free ones kept. A class never keeps
// more free blocks than it once had in use at the same time, so the pool's
// whole footprint is bounded by its peak use (`Stats::peakBytes`), never by how
// long it has run. Trim() hands every kept free block back to the heap; the
// blocks in use are untouched. ReturnFreeMemory() (Memory.h) trims every pool.
//
// Requests above kMaxPooled bytes, or aligned to more than kAlignment, go to the
// heap and back each time (they count as heap allocations, not in the byte
// figures). Thread-safe.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

namespace ink {

class BlockPool {
public:
    static constexpr size_t kAlignment = 16;
    static constexpr size_t kMaxPooled = size_t{1} << 20;

    struct Stats {
        uint64_t heapAllocations = 0;  // blocks taken from the heap (every request the free lists could not serve)
        uint64_t requests = 0;         // every Allocate
        size_t bytesInUse = 0;         // payload bytes of the pooled blocks handed out (class sizes)
        size_t bytesKept = 0;          // payload bytes of the free blocks kept
        size_t peakBytes = 0;          // highest bytesInUse + bytesKept so far
    };

    BlockPool();
    ~BlockPool();  // trims; blocks still in use must not be freed afterwards
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // A block of at least `size` bytes aligned to `alignment` (a power of two);
    // nullptr only when the heap is exhausted.
    void* Allocate(size_t size, size_t alignment = kAlignment);
    // Returns a block from Allocate of this pool (nullptr: nothing).
    void Free(void* p);
    // Frees every kept free block.
    void Trim();
    Stats GetStats() const;

    // Trims every pool that exists.
    static void TrimAll();

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr int kClasses = 32 + 4 * 11;  // 16-byte steps to 512, then four a doubling to 1 MiB
    static int ClassOf(size_t size);
    static size_t ClassSize(int c);
    void TrimLocked();

    mutable std::mutex mutex_;
    FreeBlock* free_[kClasses] = {};
    Stats stats_;
    BlockPool* nextPool_ = nullptr;  // registry of live pools, for TrimAll
};

// A standard allocator over a pool: for containers, and for shared_ptr
// control blocks (the shared_ptr constructor that takes an allocator).
template <class T>
struct BlockPoolAllocator {
    using value_type = T;
    BlockPool* pool;
    explicit BlockPoolAllocator(BlockPool& p) noexcept : pool(&p) {}
    template <class U>
    BlockPoolAllocator(const BlockPoolAllocator<U>& o) noexcept : pool(o.pool) {}
    T* allocate(size_t n) {
        if (void* p = pool->Allocate(n * sizeof(T), alignof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) noexcept { pool->Free(p); }
    template <class U>
    bool operator==(const BlockPoolAllocator<U>& o) const noexcept {
        return pool == o.pool;
    }
};

}  // namespace ink
