#include "engine/main/math/UnitRandom.h"
#include "platform/win32/RandomNumbers.h"

#include <gtest/gtest.h>

// Both forms follow the program's sequence (41, 18467, 6334, ... after srand(1)), not glibc's,
// whose RAND_MAX would put unit draws far above 1.
TEST(UnitRandom, FormsFollowTheProgramSequence)
{
    win32::srand(1);
    EXPECT_FLOAT_EQ(UnitRandom(), static_cast<float>(41 / 32767.0));
    EXPECT_FLOAT_EQ(SymmetricRandom(), static_cast<float>(2.0 * 18467 / 32767.0 - 1.0));
    for (int i = 0; i < 10000; ++i)
    {
        const float unit = UnitRandom();
        const float symmetric = SymmetricRandom();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
        ASSERT_GE(symmetric, -1.0f);
        ASSERT_LE(symmetric, 1.0f);
    }
}
