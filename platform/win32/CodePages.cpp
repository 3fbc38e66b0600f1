/*
 * Widens Windows-1252 text one byte to one wide character, so the byte count is also the length
 * needed.
 */
#include "platform/win32/CodePages.h"

#include "platform/win32/TextEncoding.h"

#include <cstring>

int MultiByteToWideChar(UINT codePage, DWORD, const char* text, int length, wchar_t* out, int outLength)
{
    if (codePage != CP_ACP || !text || length < -1 || length == 0 || outLength < 0 || (outLength > 0 && !out))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // -1 takes the terminating NUL along, as Windows does.
    const std::size_t count = length == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(length);
    // For "ab" with length -1 this answers 3, the NUL included.
    if (outLength == 0)
    {
        return static_cast<int>(count);
    }
    if (count > static_cast<std::size_t>(outLength))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        // The cast keeps bytes from 0x80 up positive where char is signed.
        out[i] = win32::Cp1252ToWide(static_cast<unsigned char>(text[i]));
    }
    return static_cast<int>(count);
}
