/*
 * Checks that the random number sequence is fixed, repeatable and kept per thread. Seed 1 must
 * give the same four first values whether it was set by srand or is the start state of a new
 * thread. Each test compares draws with those values.
 */
#include "platform/win32/RandomNumbers.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace
{
constexpr std::array<std::int32_t, 4> kFirstDraws = {41, 18467, 6334, 26500};

std::array<std::int32_t, 4> DrawFour()
{
    std::array<std::int32_t, 4> drawn{};
    for (std::int32_t& value : drawn)
    {
        value = win32::rand();
    }
    return drawn;
}
} // namespace

TEST(RandomNumbers, FreshThreadStartsFromSeedOne)
{
    std::array<std::int32_t, 4> drawn{};
    // A new thread is used because earlier draws may have moved the sequence of the thread running
    // the tests.
    std::thread worker([&drawn] { drawn = DrawFour(); });
    worker.join();
    EXPECT_EQ(drawn, kFirstDraws);
}

TEST(RandomNumbers, SrandOneRestartsTheSequenceAndValuesStayInRange)
{
    win32::srand(1);
    EXPECT_EQ(DrawFour(), kFirstDraws);
    for (int i = 0; i < 100000; ++i)
    {
        const std::int32_t value = win32::rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, win32::kRandMax);
    }
    win32::srand(1);
    EXPECT_EQ(DrawFour(), kFirstDraws);
}

TEST(RandomNumbers, EachThreadHasItsOwnSequence)
{
    win32::srand(1);
    std::array<std::int32_t, 4> first{};
    std::array<std::int32_t, 4> second{};
    std::thread a(
        [&first]
        {
            for (int i = 0; i < 1000; ++i)
            {
                win32::rand();
            }
            first = DrawFour();
        });
    // Joined before b starts: with a shared sequence, b would continue after a's 1004 draws and
    // miss the first values.
    a.join();
    std::thread b([&second] { second = DrawFour(); });
    b.join();
    EXPECT_NE(first, kFirstDraws);
    EXPECT_EQ(second, kFirstDraws);
    // This thread's sequence was not moved by the others.
    EXPECT_EQ(DrawFour(), kFirstDraws);
}
