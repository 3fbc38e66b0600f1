/*
 * Checks how date and time pictures are expanded by GetDateFormatW and GetTimeFormatW. Fixed times
 * built by At go through the Date and Time helpers, which turn a failed call into a visible
 * marker. The later tests call the API directly to check its sizes, its error codes and its use of
 * the current time.
 */
#include "platform/win32/DateTimeFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The weekday is not assigned, so the name Tuesday expected below has to be worked out from the
// date.
SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME t;
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    return t;
}

std::wstring Date(const SYSTEMTIME& t, const wchar_t* picture)
{
    wchar_t buffer[64] = {};
    return GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &t, picture, buffer, 64) > 0 ? buffer : L"<failed>";
}

std::wstring Time(const SYSTEMTIME& t, DWORD flags, const wchar_t* picture)
{
    wchar_t buffer[64] = {};
    return GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, flags, &t, picture, buffer, 64) > 0 ? buffer : L"<failed>";
}
} // namespace

TEST(DateTimeFormatTest, PicturesExpandTheirFields)
{
    const SYSTEMTIME afternoon = At(2024, 3, 5, 14, 7, 9);
    const SYSTEMTIME midnight = At(1999, 12, 31, 0, 0, 5);
    // Without the 24-hour flag, hh turns 14 into 02 and h turns midnight into 12, while HH stays
    // at 14. The flag gives 00 and empties the tt marker. TIME_NOSECONDS removes the seconds but
    // leaves the colon before them.
    struct Case
    {
        std::wstring got;
        std::wstring expected;
    } cases[] = {
        {Date(afternoon, L"yyyyMMdd"), L"20240305"},
        {Date(afternoon, L"d.M.yy"), L"5.3.24"},
        {Date(afternoon, L"dddd, MMMM d"), L"Tuesday, March 5"},
        {Date(afternoon, L"ddd MMM"), L"Tue Mar"},
        {Date(afternoon, L"'day' dd''"), L"day 05"},
        {Date(afternoon, nullptr), L"3/5/2024"},
        {Time(afternoon, TIME_FORCE24HOURFORMAT, L"_hhmmss"), L"_140709"},
        {Time(afternoon, 0, L"_hhmmss"), L"_020709"},
        {Time(afternoon, 0, L"HH:mm tt"), L"14:07 PM"},
        {Time(midnight, 0, L"h:mm:ss t"), L"12:00:05 A"},
        {Time(midnight, TIME_FORCE24HOURFORMAT, L"hh:mm:ss tt"), L"00:00:05 "},
        {Time(afternoon, TIME_NOSECONDS, L"H:mm:ss"), L"14:07:"},
        {Time(afternoon, 0, nullptr), L"2:07:09 PM"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(DateTimeFormatTest, SizesAndBadValuesAnswerAsWindowsDoes)
{
    const SYSTEMTIME t = At(2024, 3, 5, 14, 7, 9);
    // A zero size asks for the length needed: 8 characters and the terminator.
    EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &t, L"yyyyMMdd", nullptr, 0), 9) << "size with the zero";
    wchar_t small[4] = {};
    SetLastError(0);
    EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &t, L"yyyyMMdd", small, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    wchar_t buffer[32] = {};
    // The picture asks for the year alone, yet a bad month or day must still fail the call.
    for (const SYSTEMTIME& bad : {At(2024, 13, 1, 0, 0, 0), At(2023, 2, 30, 0, 0, 0), At(2024, 0, 1, 0, 0, 0)})
    {
        SetLastError(0);
        EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &bad, L"yyyy", buffer, 32), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    const SYSTEMTIME badTime = At(2024, 1, 1, 24, 0, 0);
    EXPECT_EQ(GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &badTime, L"hh", buffer, 32), 0);
}

TEST(DateTimeFormatTest, WithoutATimeTheLocalClockIsRead)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_GE(now.wYear, 2024);
    wchar_t buffer[32] = {};
    // The current time varies, so just the lengths are checked: 4 + 1 and 6 + 1.
    EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, L"yyyy", buffer, 32), 5);
    EXPECT_EQ(GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, TIME_FORCE24HOURFORMAT, nullptr, L"hhmmss", buffer, 32), 7);
}
