/*
 * Checks that numbers turn into the shortest text that reads back to exactly the same bits,
 * whatever the global locale. One helper holds the expected texts and the round trips, and both
 * tests run it: first under the locale in force, then under one with a decimal comma and grouped
 * digits.
 */
#include "base/utils/FloatToString.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <locale>
#include <random>
#include <sstream>

namespace
{
// With these rules a locale-aware writer would print 1234567.5 as 1.234.567,5. The grouping string
// is a single byte of value 3, not the digit '3'.
struct CommaPunct : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Compares memory because == treats -0.0 and 0.0 as equal and would miss a lost sign.
template <class T> bool SameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Reads the text back both ways the program reads numbers: from_chars and a classic stream.
template <class T> void ExpectReadsBack(T value, const std::string& text)
{
    T parsed{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    ASSERT_EQ(result.ec, std::errc()) << text;
    // Parsing must use up the whole text; from_chars also succeeds when it stops early at a
    // character it cannot use.
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    EXPECT_TRUE(SameBits(parsed, value)) << text;
    std::istringstream stream(text);
    // A new stream takes the global locale, which one test replaces with the comma one, so the
    // classic locale has to be set here.
    stream.imbue(std::locale::classic());
    T streamed{};
    stream >> streamed;
    EXPECT_TRUE(SameBits(streamed, value)) << text;
}

void ExpectShortestExactTexts()
{
    EXPECT_EQ(FloatToString(1234567.0f), "1234567");
    EXPECT_EQ(FloatToString(0.1f), "0.1");
    EXPECT_EQ(FloatToString(1e-7f), "1e-07");
    EXPECT_EQ(FloatToString(100.0f), "100");
    EXPECT_EQ(FloatToString(0.5f), "0.5");
    EXPECT_EQ(FloatToString(-2.5f), "-2.5");
    EXPECT_EQ(FloatToString(0.0f), "0");
    EXPECT_EQ(DoubleToString(1234567.0), "1234567");
    EXPECT_EQ(DoubleToString(0.1), "0.1");
    EXPECT_EQ(DoubleToString(1e-7), "1e-07");
    EXPECT_EQ(DoubleToString(0.000012345), "1.2345e-05");
    // Six digits would have lost these.
    EXPECT_EQ(FloatToString(1234567.5f), "1234567.5");
    EXPECT_EQ(DoubleToString(0.1 + 0.2), "0.30000000000000004");

    // Covers the ends of the range, the smallest subnormal and negative zero. 16777217 does not
    // fit a float's 24-bit mantissa, so the literal is already 16777216 before the conversion sees
    // it.
    const float floats[] = {0.1f,
                            1234567.0f,
                            1e-7f,
                            0.000012345f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::lowest(),
                            -0.0f,
                            16777217.0f};
    for (float value : floats)
    {
        ExpectReadsBack(value, FloatToString(value));
    }
    const double doubles[] = {0.1,
                              1234567.0,
                              1e-7,
                              0.000012345,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::denorm_min(),
                              -0.0,
                              9007199254740993.0};
    for (double value : doubles)
    {
        ExpectReadsBack(value, DoubleToString(value));
    }
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937_64 random(99);
    for (int i = 0; i < 2000; ++i)
    {
        const std::uint64_t bits = random();
        float f = 0;
        double d = 0;
        std::memcpy(&f, &bits, sizeof(f));
        std::memcpy(&d, &bits, sizeof(d));
        // Random bits can form infinity or NaN, which are skipped. The float uses the first four
        // bytes of the value and the double all eight, so each is tested on its own.
        if (std::isfinite(f))
        {
            ExpectReadsBack(f, FloatToString(f));
        }
        if (std::isfinite(d))
        {
            ExpectReadsBack(d, DoubleToString(d));
        }
    }
}

TEST(FloatToString, ShortestTextThatReadsBackExactly)
{
    ExpectShortestExactTexts();
}

TEST(FloatToString, UserLocaleChangesNothing)
{
    // The locale takes ownership of the facet, so nothing deletes it here. The old global locale
    // must be put back, or later tests would run with the comma.
    const std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    ExpectShortestExactTexts();
    std::locale::global(old);
}
} // namespace
