#pragma once
// Every HANDLE the layer hands out (threads, events, mutexes, tokens, ...) points at a
// KernelObject, so CloseHandle can release any of them.
#include "platform/win32/Win32Types.h"

namespace win32
{
class KernelObject
{
public:
    virtual ~KernelObject() = default;
    // Releases the caller's handle; the default deletes the object.
    virtual bool Close();
};
} // namespace win32

BOOL CloseHandle(HANDLE handle);
