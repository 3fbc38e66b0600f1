/*
 * Releases handles by casting them to KernelObject and leaving the release itself to the object's
 * virtual Close.
 */
#include "platform/win32/KernelObject.h"

namespace win32
{
bool KernelObject::Close()
{
    // The object must come from new; nothing may touch it after this line.
    delete this;
    return true;
}
} // namespace win32

BOOL CloseHandle(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return static_cast<win32::KernelObject*>(handle)->Close() ? TRUE : FALSE;
}
