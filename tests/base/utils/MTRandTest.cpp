/*
 * Checks the random generator against known Mersenne Twister output, with std::mt19937 as a second
 * source. Equal seeds must give equal sequences, the range functions must stay within their
 * limits, and a state written by Save must continue in another object after Load.
 */
#include "base/utils/MTRand.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

TEST(MTRandTest, SequencesMatchTheReferenceGenerator)
{
    MTRand generator;
    generator.Seed(5489);
    EXPECT_EQ(generator.Next(), 3499211612u);

    std::mt19937 reference(1337);
    generator.Seed(1337);
    // The state holds 624 words, so 2000 draws refill it three times after the first block.
    for (int i = 0; i < 2000; ++i) // crosses several regenerations
    {
        ASSERT_EQ(generator.Next(), reference()) << i;
    }

    generator.Seed(5489);
    std::uint32_t value = 0;
    for (int i = 0; i < 10000; ++i)
    {
        value = generator.Next();
    }
    // This is the 10000th output that the C++ standard requires of std::mt19937 with its default
    // seed 5489.
    EXPECT_EQ(value, 4123659995u);
}

TEST(MTRandTest, ArraySeedingMatchesThePublishedOutput)
{
    const std::uint32_t words[] = {0x123, 0x234, 0x345, 0x456};
    MTRand generator;
    generator.SeedArray(words, 4);
    EXPECT_EQ(generator.Next(), 1067595299u);
    EXPECT_EQ(generator.Next(), 955945823u);
    EXPECT_EQ(generator.Next(), 477289528u);
}

TEST(MTRandTest, RangesKeepTheirEnds)
{
    MTRand generator;
    generator.Seed(42);
    // The smallest ranges have one possible result: an upper limit of 0 gives 0, and equal ends
    // give that end.
    EXPECT_EQ(generator.RandomInt(0), 0u);
    EXPECT_EQ(generator.RandomIntBetween(5, 5), 5);
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 5000; ++i)
    {
        // Both ends belong to the range, which makes 11 possible values. With 5000 draws from a
        // fixed seed, the two flags show that each end is really reached.
        const std::int32_t value = generator.RandomIntBetween(-1, 9);
        ASSERT_GE(value, -1);
        ASSERT_LE(value, 9);
        sawLow |= value == -1;
        sawHigh |= value == 9;
        // Here the upper limit is excluded, unlike RandomReal below, which may return its upper
        // end.
        const double below = generator.RandomRealBelow(1.0);
        ASSERT_GE(below, 0.0);
        ASSERT_LT(below, 1.0);
        const double real = generator.RandomReal(2.0, 3.0);
        ASSERT_GE(real, 2.0);
        ASSERT_LE(real, 3.0);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

TEST(MTRandTest, SavedStateContinuesTheSequence)
{
    MTRand generator;
    generator.Seed(99);
    // 700 draws are one block of 624 and 76 more, so the saved text must carry the position within
    // the block as well as the words.
    for (int i = 0; i < 700; ++i) // mid-block
    {
        generator.Next();
    }
    std::stringstream saved;
    generator.Save(saved);
    MTRand restored;
    ASSERT_TRUE(restored.Load(saved));
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(restored.Next(), generator.Next()) << i;
    }
}

TEST(MTRandTest, DamagedStateTextIsRefused)
{
    MTRand generator;
    generator.Seed(7);
    MTRand expected;
    // A twin with the same seed. It shows after both refused loads that generator was left exactly
    // as it was, with no words taken over from the bad text.
    expected.Seed(7);

    std::stringstream shortText("1\t2\t3");
    EXPECT_FALSE(generator.Load(shortText));
    std::stringstream full;
    // The right number of state words is written, so only the count that follows can cause the
    // refusal.
    for (int i = 0; i < MTRand::kStateSize; ++i)
    {
        full << i << '\t';
    }
    full << 5000; // more words left than the state holds
    EXPECT_FALSE(generator.Load(full));
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(generator.Next(), expected.Next());
    }
}

TEST(MTRandTest, AccessorSeedsTheSingleton)
{
    MTRand* generator = MTRAND();
    ASSERT_EQ(generator, MTRAND());
    generator->Seed(5489);
    EXPECT_EQ(generator->Next(), 3499211612u);
}
