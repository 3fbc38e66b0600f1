#include "platform/gdi/FontResources.h"

#include "platform/gdi/FontRegistry.h"

#include <cstdint>

HANDLE AddFontMemResourceEx(void* data, DWORD size, void* /*reserved*/, DWORD* faceCount)
{
    const int added = gdi::FontRegistry::Instance().AddMemoryFont(data, size);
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
