/*
 * Pins down text conversion with short literals whose results are known: one test sends strings
 * through the win32 helpers for UTF-8, UTF-16LE and Windows-1252, the other calls
 * MultiByteToWideChar for sizes, copies and failures.
 */
#include "platform/win32/TextEncoding.h"
#include "platform/win32/CodePages.h"

#include <gtest/gtest.h>

TEST(TextEncoding, RoundTripsAndCodePage)
{
    const std::wstring text = L"Zoo \u00E9\u20AC\U0001F418";
    EXPECT_EQ(win32::Utf8ToWide(win32::WideToUtf8(text)), text);
    // The three letters of "Zoo", the space, U+00E9 and U+20AC take one 16-bit unit each and
    // U+1F418 takes two: 8 units, 16 bytes.
    const auto utf16 = win32::WideToUtf16Le(text);
    EXPECT_EQ(utf16.size(), 16u) << "the elephant takes a surrogate pair";
    EXPECT_EQ(win32::Utf16LeToWide(utf16.data(), utf16.size()), text);
    EXPECT_EQ(win32::Cp1252ToWide("\x80\xE9"), L"\u20AC\u00E9");
    EXPECT_EQ(win32::WideToCp1252(L'\u20AC'), 0x80);
    EXPECT_EQ(win32::WideToCp1252(L'\u0141'), 0x41) << "characters outside the code page keep their low byte";
    // 0xE9 would open a three-byte UTF-8 sequence, but the "t" after it is no continuation byte.
    EXPECT_EQ(win32::Utf8ToWide("\xE9t\xE9"), L"\u00E9t\u00E9") << "bytes that are not UTF-8 read as Windows-1252";
}

TEST(TextEncoding, MultiByteToWideCharOfTheAnsiCodePage)
{
    wchar_t out[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "Zoo\x80", -1, nullptr, 0), 5) << "the NUL is counted";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "Zoo\x80", -1, out, 8), 5);
    EXPECT_EQ(std::wstring(out), L"Zoo\u20AC");
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", 2, out, 8), 2) << "a given length takes no NUL";
    EXPECT_EQ(out[0], L'a');
    EXPECT_EQ(out[1], L'b');

    SetLastError(0);
    // Six letters and the NUL need 7 units, and only 3 are offered.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", -1, out, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(65001, 0, "abc", -1, out, 8), 0) << "no other code page";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, out, 8), 0);
}
