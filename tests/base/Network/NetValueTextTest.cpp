/*
 * Checks how network values become text and how text becomes numbers again, with one shared set of
 * expectations run under two global locales. The first test uses the locale the program already
 * has, and the second installs one with a decimal comma and grouped digits for as long as a guard
 * object lives. Conversions that consulted the global locale would pass the first test and fail
 * the second.
 */
#include "base/Network/NetValueText.h"
#include "base/GameObject/VariableTypes.h"

#include <gtest/gtest.h>
#include <locale>

namespace
{
// A locale that writes "1.234,5": numbers written through it would change.
struct CommaPunct : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 means groups of three digits, so 1234567 would come out as
    // 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

class CommaLocale
{
public:
    // Setting the global locale returns the previous one, which is kept for the destructor. The
    // new locale owns the facet, so nothing deletes it here.
    CommaLocale() : m_old(std::locale::global(std::locale(std::locale::classic(), new CommaPunct))) {}
    ~CommaLocale() { std::locale::global(m_old); }

private:
    std::locale m_old;
};

void ExpectTexts()
{
    EXPECT_EQ(ListToString(std::vector<std::int32_t>{1, -2, 3}), "1,-2,3");
    EXPECT_EQ(ListToString(std::vector<std::int32_t>{}), "");
    EXPECT_EQ(Vec3ToString(NiPoint3(1.0f, 2.5f, -3.0f)), "1,2.5,-3");
    // Seven digits are one more than a stream's default precision, which would give 1.23457e+06.
    EXPECT_EQ(FloatToString(1234567.0f), "1234567");
    EXPECT_EQ(ShortToString(static_cast<std::int16_t>(0xFFFF)), "-1");
    EXPECT_EQ(UShortToString(0xFFFF), "65535");
    EXPECT_EQ(CharToString('A'), "65");
    EXPECT_EQ(CharToString(static_cast<char>(-5)), "-5");
    EXPECT_EQ(CharToString(static_cast<signed char>(-128)), "-128");
    EXPECT_EQ(UCharToString(200), "200");
    EXPECT_EQ(BoolToString(true), "1");
    EXPECT_EQ(BoolToString(false), "0");
    EXPECT_EQ(IntToString(-7), "-7");
    EXPECT_EQ(LongToString(1234567), "1234567");
    EXPECT_EQ(ULongToString(4294967295u), "4294967295");
    // The minimum is built as -max - 1, since its positive counterpart does not fit a signed
    // 64-bit literal.
    EXPECT_EQ(Int64ToString(-9223372036854775807LL - 1), "-9223372036854775808");
    EXPECT_EQ(PositionToString(cPosition{1, -2, 3}), "1,-2,3");
    EXPECT_EQ(ListToString(std::vector<bool>{true, false}), "1,0");
    EXPECT_EQ(ListToString(std::vector<char>{'A', 'b'}), "65,98");
    EXPECT_EQ(ListToString(std::vector<std::uint8_t>{0, 255}), "0,255");
    EXPECT_EQ(ListToString(std::vector<std::int16_t>{-1, 2}), "-1,2");
    EXPECT_EQ(ListToString(std::vector<std::uint16_t>{65535}), "65535");
    EXPECT_EQ(ListToString(std::vector<std::uint32_t>{7, 4000000000u}), "7,4000000000");
    EXPECT_EQ(ListToString(std::vector<std::int64_t>{-1, 10000000000LL}), "-1,10000000000");
    EXPECT_EQ(ListToString(std::vector<float>{0.1f, 1e-7f}), "0.1,1e-07");
    EXPECT_EQ(ListToString(std::vector<double>{0.1, 2.5}), "0.1,2.5");
    // The list joins positions with the same comma as their parts, so the text does not show where
    // one ends.
    EXPECT_EQ(ListToString(std::vector<cPosition>{{1, 2, 3}, {4, 5, -1}}), "1,2,3,4,5,-1");
    EXPECT_EQ(ListToString(std::vector<std::string>{"a b", "c"}), "a b,c");
    EXPECT_EQ(ListToString(std::vector<std::wstring>{L"\u00e9t\u00e9", L"x"}), "\xE9t\xE9,x");
    EXPECT_EQ(StringToLong("  -42xyz"), -42);
    EXPECT_EQ(StringToLong("1234567"), 1234567);
    EXPECT_EQ(StringToLong("abc"), 0);
    // Too large a number stops at the 32-bit maximum, while StringToUChar wraps: 300 - 256 = 44.
    EXPECT_EQ(StringToLong("99999999999"), 2147483647);
    EXPECT_EQ(StringToUChar("300"), 44);
    EXPECT_EQ(StringToUChar("65"), 65);
    EXPECT_EQ(StringToUChar("-1"), 255);
}

TEST(NetValueText, ConversionsOfEveryKind)
{
    ExpectTexts();
}

TEST(NetValueText, UserLocaleChangesNothing)
{
    CommaLocale comma;
    ExpectTexts();
    EXPECT_EQ(ListToString(std::vector<std::int32_t>{1234567}), "1234567");
}
} // namespace
