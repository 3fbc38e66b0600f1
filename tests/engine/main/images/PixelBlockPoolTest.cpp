// Large-image memory shared out of 2 MB chunks: which sizes it serves, blocks sharing a chunk, a
// chunk given back with its last block, and pixel data that keeps it through a copy.
#include "engine/main/images/PixelBlockPool.h"
#include "engine/main/images/NiPixelData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PIXEL_POOL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PIXEL_POOL_TEST_ASAN 1
#endif
#endif
#ifdef PIXEL_POOL_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

TEST(PixelBlockPool, ServesPowersOfTwoFromAQuarterToTwoMegabytes)
{
    struct Case
    {
        std::size_t bytes;
        bool served;
    };
    const Case cases[] = {{0, false},       {128u << 10, false},     {256u << 10, true},
                          {1u << 20, true}, {(1u << 20) + 4, false}, {(1u << 20) * 3 / 2, false},
                          {2u << 20, true}, {4u << 20, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(PixelBlockPool::Serves(c.bytes), c.served) << c.bytes;
        void* block = PixelBlockPool::Allocate(c.bytes);
        EXPECT_EQ(block != nullptr, c.served) << c.bytes;
        if (block)
        {
            std::memset(block, 0x5A, c.bytes); // the whole block is usable
            EXPECT_TRUE(PixelBlockPool::Free(block, c.bytes));
        }
    }
}

TEST(PixelBlockPool, BlocksShareChunksAndTheLastOneGivesItsChunkBack)
{
    const std::size_t before = PixelBlockPool::ChunkCount();
    const std::size_t megabyte = 1u << 20;
    void* first = PixelBlockPool::Allocate(megabyte);
    void* second = PixelBlockPool::Allocate(megabyte);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(PixelBlockPool::ChunkCount(), before + 1) << "two megabyte blocks fill one chunk";
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) ^ reinterpret_cast<std::uintptr_t>(second), megabyte);

    // A block of another size never lands in a chunk of megabyte blocks.
    void* quarter = PixelBlockPool::Allocate(megabyte / 4);
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(PixelBlockPool::ChunkCount(), before + 2);
    EXPECT_FALSE(PixelBlockPool::Free(quarter, megabyte)) << "the size it was not given out with";

    std::vector<char> heap(megabyte);
    EXPECT_FALSE(PixelBlockPool::Free(heap.data(), megabyte)) << "memory the pool never gave out";

    ASSERT_TRUE(PixelBlockPool::Free(first, megabyte));
    EXPECT_EQ(PixelBlockPool::ChunkCount(), before + 2) << "the chunk still holds a block";
    EXPECT_EQ(PixelBlockPool::Allocate(megabyte), first) << "the free block is given out again";
    ASSERT_TRUE(PixelBlockPool::Free(first, megabyte));
    ASSERT_TRUE(PixelBlockPool::Free(second, megabyte));
    ASSERT_TRUE(PixelBlockPool::Free(quarter, megabyte / 4));
    EXPECT_EQ(PixelBlockPool::ChunkCount(), before);
}

TEST(PixelBlockPool, UnclearedPixelDataTakesPoolMemoryAndCopiesWhole)
{
    const std::size_t before = PixelBlockPool::ChunkCount();
    {
        NiPixelDataPtr pixels = new NiPixelData(512, 512, PixelFormat::STD_RGBA32, 1, NiPixelData::Uncleared);
        ASSERT_EQ(pixels->GetTotalSizeInBytes(), 1u << 20);
        EXPECT_EQ(PixelBlockPool::ChunkCount(), before + 1);
        std::memset(pixels->GetPixels(0), 0x3C, pixels->GetTotalSizeInBytes());
        NiPixelDataPtr copy = new NiPixelData(*pixels);
        EXPECT_TRUE(copy->IsEqualTo(pixels));
        EXPECT_EQ(PixelBlockPool::ChunkCount(), before + 1) << "the copy takes the chunk's other block";

        // An image of a size the pool does not serve is made as ever.
        NiPixelDataPtr odd = new NiPixelData(300, 300, PixelFormat::STD_RGBA32, 1, NiPixelData::Uncleared);
        EXPECT_EQ(odd->GetWidth(0), 300u);
        EXPECT_EQ(PixelBlockPool::ChunkCount(), before + 1);
    }
    EXPECT_EQ(PixelBlockPool::ChunkCount(), before);
}

// The pool's memory is not the heap's, so AddressSanitizer only sees misuse of its blocks through
// the poison the pool puts on the blocks nobody holds.
TEST(PixelBlockPool, BlocksNobodyHoldsArePoisonedUnderAddressSanitizer)
{
#ifndef PIXEL_POOL_TEST_ASAN
    GTEST_SKIP() << "only an AddressSanitizer build sees the poison";
#else
    const std::size_t megabyte = 1u << 20;
    auto* first = static_cast<std::uint8_t*>(PixelBlockPool::Allocate(megabyte));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(__asan_region_is_poisoned(first, megabyte));
    EXPECT_TRUE(__asan_address_is_poisoned(first + megabyte)) << "the chunk's free block";
    auto* second = static_cast<std::uint8_t*>(PixelBlockPool::Allocate(megabyte));
    ASSERT_EQ(second, first + megabyte);
    EXPECT_FALSE(__asan_region_is_poisoned(second, megabyte)) << "given out: usable";
    ASSERT_TRUE(PixelBlockPool::Free(first, megabyte));
    EXPECT_TRUE(__asan_address_is_poisoned(first)) << "given back while its chunk stays";
    ASSERT_TRUE(PixelBlockPool::Free(second, megabyte));
#endif
}
