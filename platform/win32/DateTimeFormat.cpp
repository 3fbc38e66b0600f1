/*
 * Turns the system clock into local calendar fields and expands picture strings into date or time
 * text. Both formatting calls check their input, then hand Format a callback, ExpandDate or
 * ExpandTime, which writes the fields it knows and refuses the rest. Format does the parsing of
 * quotes and letter runs, so the two callbacks see only a letter and its repeat count. The
 * finished text goes through Deliver, which applies the buffer size rules for both. The range
 * checks must come first, because the month and day tables are indexed without further tests.
 */
#include "platform/win32/DateTimeFormat.h"

#include <chrono>
#include <ctime>
#include <string>

namespace
{
const wchar_t* const kMonths[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                  L"July",    L"August",   L"September", L"October", L"November", L"December"};
const wchar_t* const kDays[] = {L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday"};

// Pads with zeros on the left but never cuts: Number(7, 2) gives "07" and Number(12, 1) gives
// "12".
std::wstring Number(unsigned value, std::size_t digits)
{
    std::wstring text = std::to_wstring(value);
    if (text.size() < digits)
    {
        text.insert(0, digits - text.size(), L'0');
    }
    return text;
}

// Day of the week of a Gregorian date (0 Sunday), so a caller need not fill wDayOfWeek.
unsigned DayOfWeek(unsigned year, unsigned month, unsigned day)
{
    // Each entry is a month's shift modulo 7. January and February count as part of the year
    // before, so that a leap day falls at the end of the counted year. For 1 March 2024: 2024 +
    // 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a Friday.
    static const unsigned offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3)
    {
        --year;
    }
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

// The month is tested before it indexes the table; the && order matters here. ExpandDate relies on
// the same range for kMonths.
bool ValidDate(const SYSTEMTIME& t)
{
    static const unsigned lengths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= lengths[t.wMonth - 1];
}

bool ValidTime(const SYSTEMTIME& t)
{
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

// Expands one run of a picture letter; false for a letter that is not a field here (copied).
bool ExpandDate(wchar_t letter, std::size_t run, const SYSTEMTIME& t, std::wstring& out)
{
    switch (letter)
    {
    case L'd':
        if (run <= 2)
        {
            out += Number(t.wDay, run);
        }
        else
        {
            // Three letters give the short name ("Fri"), four or more the full one ("Friday").
            const std::wstring name = kDays[DayOfWeek(t.wYear, t.wMonth, t.wDay)];
            out += run == 3 ? name.substr(0, 3) : name;
        }
        return true;
    case L'M':
        if (run <= 2)
        {
            out += Number(t.wMonth, run);
        }
        else
        {
            const std::wstring name = kMonths[t.wMonth - 1];
            out += run == 3 ? name.substr(0, 3) : name;
        }
        return true;
    case L'y':
        if (run <= 2)
        {
            // 2005 gives "5" for "y" and "05" for "yy"; a run of three or more gives the whole
            // year.
            out += Number(t.wYear % 100, run);
        }
        else
        {
            out += Number(t.wYear, 4);
        }
        return true;
    case L'g':
        out += L"A.D.";
        return true;
    default:
        return false;
    }
}

// A field suppressed by a flag still returns true with nothing added; false would make Format copy
// its letters into the text.
bool ExpandTime(wchar_t letter, std::size_t run, const SYSTEMTIME& t, DWORD flags, std::wstring& out)
{
    const std::size_t digits = run >= 2 ? 2 : 1;
    switch (letter)
    {
    case L'h':
        if ((flags & TIME_FORCE24HOURFORMAT) != 0)
        {
            out += Number(t.wHour, digits);
        }
        else
        {
            // Hours 0 and 12 both read as 12 on the 12-hour clock, while 13 reads as 1.
            out += Number(t.wHour % 12 == 0 ? 12 : t.wHour % 12, digits);
        }
        return true;
    case L'H':
        out += Number(t.wHour, digits);
        return true;
    case L'm':
        if ((flags & TIME_NOMINUTESORSECONDS) == 0)
        {
            out += Number(t.wMinute, digits);
        }
        return true;
    case L's':
        if ((flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS)) == 0)
        {
            out += Number(t.wSecond, digits);
        }
        return true;
    case L't':
        // A forced 24-hour clock drops the marker too, even without TIME_NOTIMEMARKER.
        if ((flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT)) == 0)
        {
            const wchar_t* marker = t.wHour < 12 ? L"AM" : L"PM";
            out += run == 1 ? std::wstring(1, marker[0]) : std::wstring(marker);
        }
        return true;
    default:
        return false;
    }
}

// Expand is called with a letter, its run length and the output; it appends the field and returns
// true, or returns false without appending. "yyyy-MM" makes three calls: 'y' with 4, '-' with 1
// and 'M' with 2.
template <typename Expand> std::wstring Format(const wchar_t* picture, Expand expand)
{
    std::wstring out;
    for (const wchar_t* p = picture; *p;)
    {
        if (*p == L'\'')
        {
            // Quoted text; two quotes stand for one.
            ++p;
            // A quote that is never closed runs to the end of the picture. The text 'o''clock' in
            // quotes comes out as o'clock.
            while (*p)
            {
                if (*p == L'\'' && p[1] == L'\'')
                {
                    out += L'\'';
                    p += 2;
                }
                else if (*p == L'\'')
                {
                    ++p;
                    break;
                }
                else
                {
                    out += *p++;
                }
            }
            continue;
        }
        std::size_t run = 1;
        // The terminating zero ends the run as well, since *p is not zero here.
        while (p[run] == *p)
        {
            ++run;
        }
        if (!expand(*p, run, out))
        {
            out.append(run, *p);
        }
        p += run;
    }
    return out;
}

// The size query is answered before the buffer is looked at, so a null buffer is fine with size 0.
// "1/2/2024" has 8 characters and needs 9; a size of 8 fails with nothing written.
int Deliver(const std::wstring& text, wchar_t* buffer, int size)
{
    const int needed = static_cast<int>(text.size()) + 1;
    if (size == 0)
    {
        return needed;
    }
    if (!buffer || size < needed)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = L'\0';
    return needed;
}

SYSTEMTIME Now()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
}
} // namespace

void GetLocalTime(SYSTEMTIME* time)
{
    if (!time)
    {
        return;
    }
    // Seconds and milliseconds are both taken from this one reading, so they belong to the same
    // instant.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // localtime_r fills the caller's own record, where localtime would share a static one between
    // threads.
    localtime_r(&seconds, &local);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    // A leap second reads as the last one of the minute.
    time->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(millis < 0 ? 0 : millis);
}

int GetDateFormatW(LCID /*locale*/, DWORD /*flags*/, const SYSTEMTIME* date, const wchar_t* format, wchar_t* buffer,
                   int size)
{
    const SYSTEMTIME t = date ? *date : Now();
    if (!ValidDate(t) || size < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::wstring text =
        Format(format ? format : L"M/d/yyyy",
               [&](wchar_t letter, std::size_t run, std::wstring& out) { return ExpandDate(letter, run, t, out); });
    return Deliver(text, buffer, size);
}

int GetTimeFormatW(LCID /*locale*/, DWORD flags, const SYSTEMTIME* time, const wchar_t* format, wchar_t* buffer,
                   int size)
{
    // Only hour, minute and second are checked, so a record with an empty date can still be
    // formatted as a time.
    const SYSTEMTIME t = time ? *time : Now();
    if (!ValidTime(t) || size < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::wstring text =
        Format(format ? format : L"h:mm:ss tt", [&](wchar_t letter, std::size_t run, std::wstring& out)
               { return ExpandTime(letter, run, t, flags, out); });
    return Deliver(text, buffer, size);
}
