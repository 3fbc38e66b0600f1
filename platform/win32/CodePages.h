#pragma once
// The Win32 code-page conversion for callers that convert narrow text the Windows way. The
// program's ANSI code page (CP_ACP) is Windows-1252; no other code page is known here.
#include "platform/win32/Win32Types.h"

constexpr UINT CP_ACP = 0;

// Converts `length` bytes of `text` (-1: up to and including its terminating NUL) to wide
// characters in `out`, which holds `outLength` of them. With outLength 0 nothing is written and
// the number of characters needed is returned. Returns the number written, or 0 with the last
// error set: ERROR_INVALID_PARAMETER for another code page, no text or a negative size,
// ERROR_INSUFFICIENT_BUFFER when `out` is too small (nothing useful is left in it then).
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length, wchar_t* out, int outLength);
