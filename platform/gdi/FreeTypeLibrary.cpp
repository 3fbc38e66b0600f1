#include "platform/gdi/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace gdi
{
namespace
{
std::recursive_mutex& LibraryMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

struct Library
{
    FT_Library handle = nullptr;
    Library()
    {
        if (FT_Init_FreeType(&handle) != 0)
        {
            handle = nullptr;
        }
    }
    ~Library()
    {
        if (handle)
        {
            FT_Done_FreeType(handle);
        }
    }
};
} // namespace

void* FreeTypeHandle()
{
    static Library library;
    return library.handle;
}

FreeTypeLock::FreeTypeLock()
{
    LibraryMutex().lock();
}

FreeTypeLock::~FreeTypeLock()
{
    LibraryMutex().unlock();
}
} // namespace gdi
