#pragma once
// The local date and time and their formatting by picture ("yyyyMMdd", "hh:mm:ss tt"), as
// GetDateFormatW and GetTimeFormatW give them for the system default locale (English names,
// "M/d/yyyy" and "h:mm:ss tt" when no picture is given).
#include "platform/win32/Win32Types.h"

struct SYSTEMTIME
{
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

using LCID = DWORD;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr DWORD TIME_NOMINUTESORSECONDS = 0x1;
constexpr DWORD TIME_NOSECONDS = 0x2;
constexpr DWORD TIME_NOTIMEMARKER = 0x4;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x8;

void GetLocalTime(SYSTEMTIME* time);
// The characters written with the terminating zero, or with size 0 the size needed; 0 with
// ERROR_INSUFFICIENT_BUFFER when the buffer is too small and ERROR_INVALID_PARAMETER for a date
// or time out of range. A null time means now (local time).
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, const wchar_t* format, wchar_t* buffer, int size);
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const wchar_t* format, wchar_t* buffer, int size);
