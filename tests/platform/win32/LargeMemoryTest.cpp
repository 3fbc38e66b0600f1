/*
 * Checks that large blocks come back aligned, can be written to their last byte and can be freed
 * with the size they were requested with.
 */
#include "platform/win32/LargeMemory.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
TEST(LargeMemory, BlocksAreAlignedWritableAndGoBack)
{
    for (std::size_t size : {std::size_t{1}, std::size_t{3} << 20, std::size_t{2} << 20})
    {
        SCOPED_TRACE(size);
        auto* block = static_cast<unsigned char*>(win32::AllocateLargeMemory(size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % win32::kLargeMemoryAlignment, 0u);
        std::memset(block, 0xA5, size);
        EXPECT_EQ(block[size - 1], 0xA5);
        win32::FreeLargeMemory(block, size);
    }
    EXPECT_EQ(win32::AllocateLargeMemory(0), nullptr);
    // Zero and a size no system can supply must both give null.
    EXPECT_EQ(win32::AllocateLargeMemory(SIZE_MAX), nullptr);
    win32::FreeLargeMemory(nullptr, 10); // nothing to give back
}
} // namespace
