#include "platform/gdi/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace gdi
{
namespace
{
// Both live until the process ends: faces owned by other static objects are released during
// static destruction, in an order nothing here controls.
std::recursive_mutex& LibraryMutex()
{
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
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
};
} // namespace

void* FreeTypeHandle()
{
    static auto* library = new Library;
    return library->handle;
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
