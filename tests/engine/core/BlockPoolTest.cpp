// The block pool hands freed blocks out again, keeps no more than its peak,
// and gives everything kept back on Trim.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/BlockPool.h"

namespace {

using ink::BlockPool;

bool Aligned(const void* p, size_t a) { return reinterpret_cast<uintptr_t>(p) % a == 0; }

TEST(BlockPool, AFreedBlockServesTheNextRequestOfItsClassWithoutTheHeap) {
    // Sizes at and beside the class edges, small to the largest pooled.
    for (size_t size : {size_t{0}, size_t{1}, size_t{16}, size_t{17}, size_t{512}, size_t{513}, size_t{640},
                        size_t{641}, size_t{100000}, BlockPool::kMaxPooled}) {
        SCOPED_TRACE(size);
        BlockPool pool;
        void* a = pool.Allocate(size);
        // Even a request for zero bytes must yield a real, aligned block that can be freed and
        // handed out again.
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(Aligned(a, BlockPool::kAlignment));
        std::memset(a, 0xab, size);  // the whole size is usable (the sanitizer build checks)
        pool.Free(a);
        void* b = pool.Allocate(size);
        EXPECT_EQ(b, a);
        // Two requests but one heap allocation: the second was served from the block just freed.
        EXPECT_EQ(pool.GetStats().heapAllocations, 1u);
        EXPECT_EQ(pool.GetStats().requests, 2u);
        pool.Free(b);
    }
}

TEST(BlockPool, ChurnAtASteadyLevelKeepsItsPeakAndTrimGivesTheFreeBlocksBack) {
    BlockPool pool;
    std::vector<void*> live;
    auto fill = [&] {
        // Sizes cycle through 24, 124 and so on up to 624 bytes, so 200 blocks fall into several
        // classes.
        for (int i = 0; i < 200; ++i) live.push_back(pool.Allocate(static_cast<size_t>(24 + (i % 7) * 100)));
    };
    auto drain = [&] {
        for (void* p : live) pool.Free(p);
        live.clear();
    };
    fill();
    drain();
    // No block is freed until all 200 are out, so the first fill cannot reuse one and each request
    // reaches the heap.
    const BlockPool::Stats first = pool.GetStats();
    EXPECT_EQ(first.heapAllocations, 200u);
    EXPECT_EQ(first.bytesInUse, 0u);
    EXPECT_GT(first.bytesKept, 0u);
    for (int round = 0; round < 5; ++round) {
        fill();
        drain();
    }
    // Five more rounds made 1000 further requests; heap count, peak and kept bytes must all stand
    // where the first round left them.
    const BlockPool::Stats later = pool.GetStats();
    EXPECT_EQ(later.heapAllocations, first.heapAllocations) << "the same sizes again need nothing new";
    EXPECT_EQ(later.peakBytes, first.peakBytes);
    EXPECT_EQ(later.bytesKept, first.bytesKept);

    // This fill takes up the kept blocks again, so Trim runs while all 200 are in use and must
    // leave them alone.
    fill();
    pool.Trim();  // blocks in use stay valid
    EXPECT_EQ(pool.GetStats().bytesKept, 0u);
    // 24 bytes is the smallest size requested, so the write fits every block.
    for (void* p : live) std::memset(p, 0, 24);
    drain();
    pool.Trim();
    EXPECT_EQ(pool.GetStats().bytesKept, 0u);
    EXPECT_EQ(pool.GetStats().bytesInUse, 0u);
    void* again = pool.Allocate(24);
    // The count runs on across Trim: 200 before, 201 now.
    EXPECT_EQ(pool.GetStats().heapAllocations, first.heapAllocations + 1) << "after Trim the heap serves again";
    pool.Free(again);
}

TEST(BlockPool, LargeAndOverAlignedRequestsGoToTheHeapEachTime) {
    BlockPool pool;
    for (int i = 0; i < 2; ++i) {
        // One byte over the pooled limit is enough to bypass the pool.
        void* big = pool.Allocate(BlockPool::kMaxPooled + 1);
        ASSERT_NE(big, nullptr);
        std::memset(big, 1, BlockPool::kMaxPooled + 1);
        pool.Free(big);
        // 40 bytes would fit a pooled class; it is the 64-byte alignment that sends this one to
        // the heap.
        void* wide = pool.Allocate(40, 64);
        ASSERT_NE(wide, nullptr);
        EXPECT_TRUE(Aligned(wide, 64));
        std::memset(wide, 1, 40);
        pool.Free(wide);
    }
    // Two rounds of two requests make four allocations, and none of the freed blocks is kept.
    EXPECT_EQ(pool.GetStats().heapAllocations, 4u);
    EXPECT_EQ(pool.GetStats().bytesKept, 0u);
    pool.Free(nullptr);
}

TEST(BlockPool, TrimAllReachesEveryPool) {
    BlockPool a, b;
    // Each pool is left holding one freed block, of different sizes, so a TrimAll that missed
    // either pool would show in its kept bytes.
    a.Free(a.Allocate(100));
    b.Free(b.Allocate(3000));
    BlockPool::TrimAll();
    EXPECT_EQ(a.GetStats().bytesKept, 0u);
    EXPECT_EQ(b.GetStats().bytesKept, 0u);
}

}  // namespace
