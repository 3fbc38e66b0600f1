/*
 * Checks the heap through block sizes, reserved bytes and its free block counters. Allocation cuts
 * blocks from 64 KiB regions, and releasing merges a block with free neighbours. A free block is
 * then the spare, a small block or a block in the tree, and the tests lay out their blocks so that
 * each place is reached.
 */
#include "base/Application/MemAlloc.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MemAlloc, SizesAndRegions)
{
    MemAlloc heap;
    void* tiny = heap.Allocate(0);
    ASSERT_NE(tiny, nullptr);
    // Payloads are multiples of 8 with a minimum of 24, so 0 and 1 give 24 and 33 gives 40.
    EXPECT_EQ(MemAlloc::PayloadSize(tiny), 24u);
    EXPECT_EQ(MemAlloc::PayloadSize(heap.Allocate(1)), 24u);
    EXPECT_EQ(MemAlloc::PayloadSize(heap.Allocate(33)), 40u);
    EXPECT_EQ(heap.GetReservedBytes(), 65536u);

    MemAlloc exact;
    // 65512 is the largest payload of one region, 65536 less 24 bytes; one byte more needs a
    // second 64 KiB.
    void* whole = exact.Allocate(65512);
    EXPECT_EQ(exact.GetReservedBytes(), 65536u);
    EXPECT_EQ(MemAlloc::PayloadSize(whole), 65512u);
    std::memset(whole, 0xAB, 65512);
    MemAlloc over;
    over.Allocate(65513);
    EXPECT_EQ(over.GetReservedBytes(), 131072u);

    // Less than 28 bytes over the request: the block is handed out whole.
    MemAlloc close;
    EXPECT_EQ(MemAlloc::PayloadSize(close.Allocate(65485)), 65512u);
    EXPECT_EQ(close.SpareBlock(), nullptr);
    // A request this close to the 32-bit limit returns null.
    EXPECT_EQ(heap.Allocate(0xFFFFFFF0u), nullptr);
}

TEST(MemAlloc, ReleaseMergesNeighbours)
{
    for (bool forward : {true, false})
    {
        MemAlloc heap;
        void* a = heap.Allocate(100);
        void* b = heap.Allocate(100);
        void* c = heap.Allocate(100);
        heap.Release(forward ? a : b);
        heap.Release(forward ? b : a);
        EXPECT_EQ(heap.SpareBlock(), a);
        // Merging also gains the 8-byte header between the two blocks: 104 + 8 + 104 = 216.
        EXPECT_EQ(MemAlloc::PayloadSize(a), 104u + 8u + 104u);
        heap.Release(c);
        heap.Release(nullptr);
        EXPECT_EQ(heap.SpareBlock(), a);
        EXPECT_EQ(MemAlloc::PayloadSize(a), 65536u - 24u);
        EXPECT_EQ(heap.TreeFreeCount(), 0u);
        EXPECT_EQ(heap.SmallFreeCount(), 0u);
    }
}

TEST(MemAlloc, SmallFreeBlocksReturnOnlyByMerging)
{
    MemAlloc heap;
    void* a = heap.Allocate(48);
    void* b = heap.Allocate(48);
    void* c = heap.Allocate(48);
    void* d = heap.Allocate(48);
    heap.Release(b);
    heap.Release(d);
    // Only b is counted: d borders on the spare and merged into it.
    EXPECT_EQ(heap.SmallFreeCount(), 1u);
    EXPECT_NE(heap.Allocate(48), b);
    heap.Release(a);
    EXPECT_EQ(heap.SmallFreeCount(), 0u);
    EXPECT_EQ(heap.SpareBlock(), a);
    // Releasing a joins it with b, and the merged block becomes the spare.
    EXPECT_EQ(MemAlloc::PayloadSize(a), 48u + 8u + 48u);
    (void)c;
}

TEST(MemAlloc, BlocksOfOneSizeComeBackInRingOrder)
{
    MemAlloc heap;
    void* blocks[9];
    const std::uint32_t sizes[9] = {128, 128, 128, 128, 128, 128, 128, 72, 0};
    std::uint32_t used = 0;
    for (int i = 0; i < 8; ++i)
    {
        blocks[i] = heap.Allocate(sizes[i]);
        used += sizes[i] + 8;
    }
    // Takes all that is left, 65512 - 1032 = 64480 bytes, so later requests cannot be cut from a
    // spare.
    blocks[8] = heap.Allocate(65512 - used);
    EXPECT_EQ(heap.SpareBlock(), nullptr);
    // x1 A x2 B x3 C x4 D rest: file A, B, C into the tree; D stays the (too small) spare.
    void* a = blocks[1];
    void* b = blocks[3];
    void* c = blocks[5];
    // The blocks between them stay in use, so A, B and C cannot merge.
    heap.Release(a);
    heap.Release(b);
    heap.Release(c);
    heap.Release(blocks[7]);
    EXPECT_EQ(heap.TreeFreeCount(), 3u);
    EXPECT_EQ(heap.Allocate(128), b);
    EXPECT_EQ(heap.Allocate(128), c);
    EXPECT_EQ(heap.Allocate(128), a);
    EXPECT_EQ(heap.TreeFreeCount(), 0u);
}
