/*
 * Checks the conversion of variable values to and from narrow and wide text. Table rows pin the
 * reading rules for scalars and compounds, and the writing tests pin the exact text that comes
 * out. The float helpers send each value through both text widths and compare bits, first under
 * the current global locale and then under one with a decimal comma. The last reading test takes a
 * fresh stream per text as its reference and demands the same results in either order and from
 * several threads. The global locale is state of the whole process, so its change is tied to a
 * scoped object.
 */
#include "base/GameObject/ValueText.h"
#include "base/GameObject/VariableTypeName.h"
#include "base/GameObject/s2vstream.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using VM = VariableMap;

// A number is read from the front of the text: leading blanks are skipped and reading stops at the
// first character that doesn't fit. Narrow types are read wide and then cut to their low bits:
// 70000 is 0x11170, so a short keeps 0x1170 = 4464 and a char keeps 0x70 = 112.
TEST(ValueTextTest, ReadsScalarsByTheStreamRules)
{
    // The expected values are 64 bits wide so that one row can hold signed and unsigned results
    // alike. longValue is also the expectation for Int, both enums and Int64, so a text whose
    // 32-bit and 64-bit results differ can't be a row here; such texts are checked after the loop.
    struct IntCase
    {
        const wchar_t* text;
        std::int64_t longValue, shortValue, charValue, ulongValue, ushortValue, ucharValue;
    };
    const IntCase cases[] = {
        {L"42", 42, 42, 42, 42, 42, 42},
        {L"  42", 42, 42, 42, 42, 42, 42},
        {L"4 2", 4, 4, 4, 4, 4, 4},
        {L"12abc", 12, 12, 12, 12, 12, 12},
        {L"70000", 70000, 4464, 112, 70000, 4464, 112},
        {L"300", 300, 300, 44, 300, 300, 44},
        {L"200", 200, 200, -56, 200, 200, 200},
        {L"-1", -1, -1, -1, 4294967295, 65535, 255},
        {L"", 0, 0, 0, 0, 0, 0},
        {L"abc", 0, 0, 0, 0, 0, 0},
    };
    for (const IntCase& c : cases)
    {
        // Copying wide characters into a narrow string one by one keeps the text readable only for
        // ASCII, so new rows should stay within it.
        SCOPED_TRACE(testing::Message() << "text: " << std::string(c.text, c.text + std::wcslen(c.text)));
        EXPECT_EQ(FromWString<VM::Long>(c.text), c.longValue);
        EXPECT_EQ(FromWString<VM::Int>(c.text), c.longValue);
        EXPECT_EQ(FromWString<VM::AnimCode>(c.text), c.longValue);
        EXPECT_EQ(FromWString<VM::NeedCode>(c.text), c.longValue);
        EXPECT_EQ(FromWString<VM::Int64>(c.text), c.longValue);
        EXPECT_EQ(FromWString<VM::Short>(c.text), c.shortValue);
        EXPECT_EQ(FromWString<VM::Char>(c.text), c.charValue);
        // A minus sign is accepted for unsigned types and wraps around: "-1" gives 2^32 - 1 here,
        // and the low 16 and 8 bits of that give 65535 and 255 below.
        EXPECT_EQ(FromWString<VM::ULong>(c.text), c.ulongValue);
        EXPECT_EQ(FromWString<VM::UShort>(c.text), c.ushortValue);
        EXPECT_EQ(FromWString<VM::UChar>(c.text), c.ucharValue);
    }
    // Overflow gives the limit of the read width; the narrow types keep its low bits.
    EXPECT_EQ(FromWString<VM::Long>(L"99999999999"), std::numeric_limits<std::int32_t>::max());
    // The read stops at the 32-bit limit 0x7FFFFFFF, whose low 16 bits are 0xFFFF, which is -1 as
    // a short.
    EXPECT_EQ(FromWString<VM::Short>(L"99999999999"), -1);
    // Int64 is read at its full width, so its smallest value arrives whole instead of stopping at
    // a 32-bit limit.
    EXPECT_EQ(FromWString<VM::Int64>(L"-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(WStringToInt(L"nothing"), 0);
    // This value is above the signed 32-bit limit of 2147483647, so a read through a signed long
    // would clamp it.
    EXPECT_EQ(WStringToULong(L"4000000000"), 4000000000u);

    // A bool is read as a number, not as a word. " 1x" is true because reading stops after the 1,
    // while "2" and "-1" give false although they aren't zero.
    const std::pair<const wchar_t*, bool> bools[] = {{L"1", true},  {L"0", false},  {L" 1x", true}, {L"true", false},
                                                     {L"2", false}, {L"-1", false}, {L"", false}};
    for (const auto& [text, expected] : bools)
    {
        EXPECT_EQ(FromWString<VM::Bool>(text), expected) << std::string(text, text + std::wcslen(text));
    }
    // The blank is skipped, the exponent belongs to the number and the x ends it: -2.5 times 10 is
    // -25.
    EXPECT_FLOAT_EQ(FromWString<VM::Float>(L" -2.5e1x"), -25.0f);
    EXPECT_EQ(FromWString<VM::Float>(L"x"), 0.0f);
    EXPECT_DOUBLE_EQ(FromWString<VM::Double>(L"0.125"), 0.125);
    // Strings take the whole text, with separators and blanks included and nothing trimmed.
    // Between wide and narrow, U+00E9 becomes the single byte E9, not a two-byte UTF-8 sequence.
    EXPECT_EQ(FromWString<VM::String>(L"a, b\u00e9"), std::string("a, b\xe9"));
    EXPECT_EQ(FromWString<VM::WString>(L" any , text "), L" any , text ");
}

TEST(ValueTextTest, ReadsCompoundsWithAnyOneSeparator)
{
    // One character between two components is dropped, whichever it is, and blanks around it are
    // skipped. In the last text the fourth number is left unread without spoiling the first three.
    for (const wchar_t* text : {L"1,2,3", L"1;2;3", L"1 , 2 , 3", L"1/2/3", L"1,2,3,4"})
    {
        const Vec3f v = FromWString<VM::Vec3>(text);
        EXPECT_EQ(v, (Vec3f{1, 2, 3})) << std::string(text, text + std::wcslen(text));
    }
    // Blanks alone: the 2 is taken as the separator, so z stays unread.
    EXPECT_EQ(FromWString<VM::Vec3>(L"1 2 3"), (Vec3f{1, 3, 0}));
    EXPECT_EQ(FromWString<VM::Vec3>(L"junk"), (Vec3f{0, 0, 0}));

    const Color3f c3 = FromWString<VM::Color3>(L"0.5,1,0.25");
    EXPECT_EQ(c3, (Color3f{0.5f, 1.0f, 0.25f}));
    // Components the text doesn't reach stay 0, and that includes the fourth one, which gets no
    // default of 1.
    const Color4f c4 = FromWString<VM::Color4>(L"0.5");
    EXPECT_EQ(c4, (Color4f{0.5f, 0, 0, 0}));
    // The first component that can't be read ends the whole read: the 3 and 4 behind the x are
    // valid numbers but are never reached.
    const Color4f c4b = FromWString<VM::Color4>(L"1,x,3,4");
    EXPECT_EQ(c4b, (Color4f{1, 0, 0, 0}));

    // The third part of a position is optional. It is -1 when it is left out or unreadable, while
    // the first two parts fall back to 0.
    EXPECT_EQ(FromWString<VM::Position>(L"12,7"), (PathPosition{12, 7, -1}));
    EXPECT_EQ(FromWString<VM::Position>(L"12,7,3"), (PathPosition{12, 7, 3}));
    EXPECT_EQ(FromWString<VM::Position>(L"12,7,x"), (PathPosition{12, 7, -1}));
    EXPECT_EQ(FromWString<VM::Position>(L""), (PathPosition{0, 0, -1}));

    // The flag tells a short text from a full one, which the value alone can't do: "1,2" as a Vec3
    // leaves a 0 in z, just as "1,2,0" would.
    bool complete = false;
    EXPECT_EQ(FromText<VM::Position>("1,2,3", &complete), (PathPosition{1, 2, 3}));
    EXPECT_TRUE(complete);
    FromText<VM::Vec3>("1,2", &complete);
    EXPECT_FALSE(complete);
    EXPECT_EQ(FromText<VM::WString>("abc\xe9"), L"abc\u00e9");
}

// Char types are written as numbers: 65 gives "65", where a plain stream insertion of a char would
// give the letter A. Compounds are joined by commas without blanks, a form that the compound reads
// accept.
TEST(ValueTextTest, WritesEveryType)
{
    EXPECT_EQ(ToWString<VM::Char>(-5), L"-5");
    EXPECT_EQ(ToWString<VM::Char>(65), L"65");
    EXPECT_EQ(ToWString<VM::UChar>(200), L"200");
    EXPECT_EQ(ToWString<VM::Short>(-32768), L"-32768");
    EXPECT_EQ(ToWString<VM::UShort>(65535), L"65535");
    EXPECT_EQ(ToWString<VM::ULong>(4294967295u), L"4294967295");
    // The smallest value is built by subtraction because 2147483648 doesn't fit an int, so the
    // minus sign would apply to a literal of a wider type. The Int64 line below needs the same
    // form.
    EXPECT_EQ(LongToWString(-2147483647 - 1), L"-2147483648");
    EXPECT_EQ(ToWString<VM::Int64>(-9223372036854775807LL - 1), L"-9223372036854775808");
    EXPECT_EQ(ToWString<VM::Bool>(true), L"1");
    EXPECT_EQ(ToText<VM::Bool>(false), "0");
    // The stored float is slightly more than 0.1, yet no extra digits appear in the text, and
    // whole numbers carry no decimal point.
    EXPECT_EQ(ToWString<VM::Float>(0.1f), L"0.1");
    EXPECT_EQ(ToWString<VM::Float>(100.0f), L"100");
    EXPECT_EQ(ToWString<VM::Float>(0.5f), L"0.5");
    EXPECT_EQ(ToText<VM::Double>(0.1), "0.1");
    EXPECT_EQ(ToWString<VM::Vec3>(Vec3f{1, 2.5f, -3}), L"1,2.5,-3");
    EXPECT_EQ(ToText<VM::Color4>(Color4f{1, 0.5f, 0, 1}), "1,0.5,0,1");
    EXPECT_EQ(ToText<VM::Color3>(Color3f{0.25f, 0, 1}), "0.25,0,1");
    // The -1 of an absent third part is written out, so a written position has three parts.
    EXPECT_EQ(ToWString<VM::Position>(PathPosition{12, 7, -1}), L"12,7,-1");
    EXPECT_EQ(ToWString<VM::String>("caf\xe9"), L"caf\u00e9");
    EXPECT_EQ(ToText<VM::WString>(L"caf\u00e9"), "caf\xe9");
    // What is written reads back.
    EXPECT_EQ(FromWString<VM::Char>(ToWString<VM::Char>(-128)), -128);
    EXPECT_EQ(FromWString<VM::Position>(ToWString<VM::Position>(PathPosition{-4, 9, 17})), (PathPosition{-4, 9, 17}));
}

// A global locale with a decimal comma and grouping, when the system has one.
class ScopedGermanLocale
{
public:
    // The std::locale constructor throws std::runtime_error for a name the system doesn't know.
    // That happens before the global locale is touched, so the loop can simply try the next name.
    ScopedGermanLocale()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        {
            try
            {
                m_previous = std::locale::global(std::locale(name));
                m_active = true;
                return;
            }
            catch (const std::runtime_error&)
            {
            }
        }
        // Without one, a locale of our own with a comma and grouping does the same to streams.
        struct CommaPunct : std::numpunct<wchar_t>
        {
            wchar_t do_decimal_point() const override { return L','; }
            wchar_t do_thousands_sep() const override { return L'.'; }
            // The grouping string holds group sizes as byte values, so "\3" means groups of three
            // digits: 1234567 would print as 1.234.567 through a stream that takes up this locale.
            std::string do_grouping() const override { return "\3"; }
        };
        // Narrow and wide streams look up separate numpunct facets. With the wide one alone, the
        // narrow text functions would still run under the classic punctuation.
        struct NarrowCommaPunct : std::numpunct<char>
        {
            char do_decimal_point() const override { return ','; }
            char do_thousands_sep() const override { return '.'; }
            std::string do_grouping() const override { return "\3"; }
        };
        // Both facets are created with a reference count of zero, so the locale owns them and
        // deletes them with its last copy. The innermost locale is the classic one, and only its
        // number punctuation is replaced.
        m_previous =
            std::locale::global(std::locale(std::locale(std::locale::classic(), new CommaPunct), new NarrowCommaPunct));
        m_active = true;
    }
    // Puts the former global locale back, even when a failed assertion leaves the test early, so
    // later tests don't run with a decimal comma.
    ~ScopedGermanLocale()
    {
        if (m_active)
        {
            std::locale::global(m_previous);
        }
    }

private:
    std::locale m_previous;
    bool m_active = false;
};

// Sends a value through wide and then narrow text and compares bit patterns, since == would take
// -0.0 for 0.0 and hide a lost sign. Call it with float or double only: every type but float takes
// the double branch.
template <class T> void ExpectBitExactRoundTrip(T value)
{
    T back{};
    if constexpr (std::is_same_v<T, float>)
    {
        back = FromWString<VM::Float>(ToWString<VM::Float>(value));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << ToText<VM::Float>(value);
        back = FromText<VM::Float>(ToText<VM::Float>(value));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value));
    }
    else
    {
        back = FromWString<VM::Double>(ToWString<VM::Double>(value));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << ToText<VM::Double>(value);
        back = FromText<VM::Double>(ToText<VM::Double>(value));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value));
    }
}

void ExpectFloatsReadBack()
{
    // 1234567 needs seven digits, one more than a stream writes by default, so default precision
    // would lose its end. The last two values are subnormal, below the smallest normal float.
    for (float value : {0.1f, 1234567.0f, 0.000012345f, 1234.5678f, -0.0f, std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), 3.0e-41f})
    {
        ExpectBitExactRoundTrip(value);
    }
    for (double value : {0.1, 1234567.0, 0.000012345, 1234.5678, std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), 4.9e-320})
    {
        ExpectBitExactRoundTrip(value);
    }
    const Color4f colour{0.1f, 1.0f / 3.0f, 1e-30f, 12345.678f};
    const Color4f back = FromWString<VM::Color4>(ToWString<VM::Color4>(colour));
    // Comparing the raw bytes checks all four channels bit for bit at once.
    EXPECT_EQ(std::memcmp(&back, &colour, sizeof(colour)), 0);
    EXPECT_EQ(ToWString<VM::Float>(1234567.0f), L"1234567");
    // The comma ends the number even when the global locale uses it as the decimal point.
    EXPECT_EQ(FromWString<VM::Float>(L"1234,5"), 1234.0f);
}

TEST(ValueTextTest, FloatsReadBackBitForBit)
{
    ExpectFloatsReadBack();
}

TEST(ValueTextTest, FloatsReadBackBitForBitUnderADecimalCommaLocale)
{
    ScopedGermanLocale locale;
    ExpectFloatsReadBack();
    // No grouping points may appear here, and in the line below the point must end the number.
    // Read by the global locale's rules, "1.234" would be 1234.
    EXPECT_EQ(ToWString<VM::Long>(1234567), L"1234567");
    EXPECT_EQ(FromWString<VM::Long>(L"1.234"), 1);
}

// Texts that fail, stop early or overflow, read between ones that succeed: each reads exactly as
// in a fresh stream of its own, in any order, on any thread, whatever the global locale.
struct FreshRead
{
    std::int32_t longValue;
    std::uint32_t ulongValue;
    std::int64_t int64Value;
    float floatValue;
    double doubleValue;
    // Completeness is kept only for the long and the float read, the two for which the comparison
    // asks for the flag.
    bool longComplete, floatComplete;
};

template <class T> T ReadInFreshStream(const std::string& text, bool& complete)
{
    s2vstream<std::string> stream(text);
    // The zero start value is what comes back when the read stores nothing.
    T value{};
    stream >> value;
    // fail() doesn't count reaching the end of the text, so "12" is complete although reading it
    // uses up the stream.
    complete = !stream.fail();
    return value;
}

FreshRead ReadAllInFreshStreams(const std::string& text)
{
    FreshRead r{};
    bool ignored = false;
    r.longValue = ReadInFreshStream<std::int32_t>(text, r.longComplete);
    r.ulongValue = ReadInFreshStream<std::uint32_t>(text, ignored);
    r.int64Value = ReadInFreshStream<std::int64_t>(text, ignored);
    r.floatValue = ReadInFreshStream<float>(text, r.floatComplete);
    r.doubleValue = ReadInFreshStream<double>(text, ignored);
    return r;
}

// The number of texts that read differently from the fresh stream.
int CountReadsUnlikeAFreshStream(const std::vector<std::string>& texts, const std::vector<FreshRead>& fresh)
{
    // Each mismatching check adds one, so a single text can add up to seven. The mismatches are
    // returned as a number so that the reader threads need no assertions of their own.
    int wrong = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        const std::string& text = texts[i];
        const FreshRead& e = fresh[i];
        // The flags start as the opposite of what is expected, so a read that never sets its flag
        // is counted as wrong.
        bool longComplete = !e.longComplete;
        bool floatComplete = !e.floatComplete;
        // The || evaluates its left side first, so the read has set the flag before the flag is
        // compared.
        wrong += FromText<VM::Long>(text, &longComplete) != e.longValue || longComplete != e.longComplete;
        wrong += FromText<VM::ULong>(text) != e.ulongValue;
        wrong += FromText<VM::Int64>(text) != e.int64Value;
        wrong += std::bit_cast<std::uint32_t>(FromText<VM::Float>(text, &floatComplete)) !=
                     std::bit_cast<std::uint32_t>(e.floatValue) ||
                 floatComplete != e.floatComplete;
        wrong +=
            std::bit_cast<std::uint64_t>(FromText<VM::Double>(text)) != std::bit_cast<std::uint64_t>(e.doubleValue);
        const std::wstring wide(text.begin(), text.end());
        wrong += FromWString<VM::Long>(wide) != e.longValue;
        wrong +=
            std::bit_cast<std::uint32_t>(FromWString<VM::Float>(wide)) != std::bit_cast<std::uint32_t>(e.floatValue);
    }
    return wrong;
}

TEST(ValueTextTest, EachTextReadsAsInAStreamOfItsOwnInAnyOrderOnAnyThread)
{
    // Some texts separate the types: 4000000000 overflows a signed long but not an unsigned one,
    // and 1e40 overflows a float but not a double. Others stop early, such as "0x1A" after its 0.
    const std::vector<std::string> texts = {
        "",           "abc",
        "12",         "12abc",
        " \t-7",      "1,5",
        "1.5e3x",     "99999999999",
        "4000000000", "-1",
        "1e40",       "-9e999",
        "0x1A",       "+8",
        "-",          ".",
        "3.",         "  ",
        "nan",        "2.5",
        "1e-50",      "12345678901234567890123",
        "0.1 0.2",    "\xe9",
        "7",
    };
    // The reference results are gathered before the decimal-comma locale is installed, so they
    // follow the locale the test started with.
    std::vector<FreshRead> fresh;
    for (const std::string& text : texts)
    {
        fresh.push_back(ReadAllInFreshStreams(text));
    }
    EXPECT_EQ(CountReadsUnlikeAFreshStream(texts, fresh), 0);
    // Reversing gives each text a different predecessor, which shows whether a failed read leaves
    // something behind for the next one. Texts and results are reversed together so that equal
    // indexes still belong together.
    const std::vector<std::string> reversed(texts.rbegin(), texts.rend());
    const std::vector<FreshRead> freshReversed(fresh.rbegin(), fresh.rend());
    EXPECT_EQ(CountReadsUnlikeAFreshStream(reversed, freshReversed), 0);

    // Threads that first read under a decimal-comma locale still read by the classic rules.
    ScopedGermanLocale locale;
    // Each thread adds only to its own element, and the elements are read after the joins, so no
    // lock is needed. The vector must not change size while the threads run.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> readers;
    for (std::size_t t = 0; t < wrong.size(); ++t)
    {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference and must outlive the threads. Odd threads read the reversed list, so both
        // orders run at the same time.
        readers.emplace_back(
            [&, t]
            {
                for (int round = 0; round < 50; ++round)
                {
                    wrong[t] += CountReadsUnlikeAFreshStream(t % 2 ? reversed : texts, t % 2 ? freshReversed : fresh);
                }
            });
    }
    // Joining comes before the counts are read and before the locale object restores the global
    // locale on leaving the test.
    for (std::thread& reader : readers)
    {
        reader.join();
    }
    for (std::size_t t = 0; t < wrong.size(); ++t)
    {
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
    }
}

TEST(ValueTextTest, VariableTypeNamesOfEveryType)
{
    // The names stand in the order of the VariableMap values, since the index is cast to the enum
    // below. A surplus name doesn't compile, and a forgotten one leaves a null at the end that
    // matches no real name.
    const char* expected[kVariableMapCount] = {"long",
                                               "short",
                                               "char",
                                               "ulong",
                                               "ushort",
                                               "uchar",
                                               "float",
                                               "double",
                                               "string",
                                               "wstring",
                                               "bool",
                                               "__int64",
                                               "vec3float",
                                               "int",
                                               "enum AnimCode",
                                               "enum NeedCode",
                                               "color3",
                                               "color4",
                                               "Matrix3x3",
                                               "class cPosition",
                                               "long_vector",
                                               "short_vector",
                                               "char_vector",
                                               "ulong_vector",
                                               "ushort_vector",
                                               "uchar_vector",
                                               "float_vector",
                                               "double_vector",
                                               "string_vector",
                                               "wstring_vector",
                                               "bool_vector",
                                               "class STDvector<__int64>",
                                               "class STDvector<int>",
                                               "class STDvector<enum AnimCode>",
                                               "class STDvector<enum NeedCode>",
                                               "class STDvector<class cPosition>"};
    for (int i = 0; i < kVariableMapCount; ++i)
    {
        EXPECT_STREQ(VariableTypeName(static_cast<VariableMap>(i)), expected[i]) << i;
    }
    // A list type maps to the type of its elements; a type that isn't a list gives Count, which
    // stands for no element type.
    EXPECT_EQ(ElementMap(VM::PositionList), VM::Position);
    EXPECT_EQ(ElementMap(VM::IntList), VM::Int);
    EXPECT_EQ(ElementMap(VM::Color4), VM::Count);
}
} // namespace
