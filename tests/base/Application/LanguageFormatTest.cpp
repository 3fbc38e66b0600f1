#include "base/Application/LanguageFormat.h"
#include "base/Application/LanguageImpl.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

// Labels the tables lack stand for their own text, so the label carries the placeholders here.
TEST(LanguageFormat, ValuesFillThePlaceholdersFirstToLast)
{
    LanguageImpl* language = LANGUAGE();
    EXPECT_EQ(FormatTextInt64(language, L"<value> coins", -9000000000LL), L"-9000000000 coins");
    EXPECT_EQ(FormatTextULong(language, L"day <value> of <value>", 4294967295u), L"day 4294967295 of <value>");
    EXPECT_EQ(FormatTextTwoShorts(language, L"<value>/<value>", -3, 12), L"-3/12");
    // A placeholder inside the first text is the one the second replaces.
    EXPECT_EQ(FormatTextTwoWStrings(language, L"a <value> b <value>", L"x<value>", L"y"), L"a xy b <value>");
    EXPECT_EQ(FormatTextThreeWStrings(language, L"<value><value><value>", L"1", L"2", L"3"), L"123");
    EXPECT_EQ(FormatTextWStringFloatWString(language, L"<value> <value> <value>", L"a", 0.5f, L"b"), L"a 0.5 b");
    EXPECT_EQ(FormatTextInt64(language, L"no placeholder", 5), L"no placeholder");
    EXPECT_EQ(FormatTextInt64(nullptr, L"<value>", 5), L"5");
    EXPECT_EQ(FormatPluralTwoWStrings(language, L"<value>+<value>", L"a", L"b"), L"a+b");
    DestroySingletons();
}
