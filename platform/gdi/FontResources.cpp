/*
 * Translates the Win32 font resource calls into FontRegistry calls, resolving program paths to
 * host paths on the way.
 */
#include "platform/gdi/FontResources.h"

#include "platform/gdi/FontRegistry.h"
#include "platform/win32/PathResolver.h"

#include <cstdint>

HANDLE AddFontMemResourceEx(void* data, DWORD size, void* /*reserved*/, DWORD* faceCount)
{
    const int added = gdi::FontRegistry::Instance().AddMemoryFont(data, size);
    // The count is written on failure too, as 0, alongside the null handle.
    if (faceCount)
    {
        *faceCount = static_cast<DWORD>(added);
    }
    // Any distinct non-null value: the program only tests it and hands it back.
    return added > 0 ? reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(added)) : nullptr;
}

BOOL RemoveFontMemResourceEx(HANDLE handle)
{
    return handle != nullptr ? TRUE : FALSE;
}

int AddFontResourceW(const wchar_t* fileName)
{
    if (!fileName || !*fileName)
    {
        return 0;
    }
    // RemoveFontResourceW resolves its name the same way, and the registry compares the resulting
    // paths to find the registration.
    return gdi::FontRegistry::Instance().AddFile(win32::ResolvePath(fileName));
}

BOOL RemoveFontResourceW(const wchar_t* fileName)
{
    if (!fileName || !*fileName)
    {
        return FALSE;
    }
    return gdi::FontRegistry::Instance().RemoveFile(win32::ResolvePath(fileName)) ? TRUE : FALSE;
}
