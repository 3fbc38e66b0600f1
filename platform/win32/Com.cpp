/*
 * Keeps a process-wide table from class ids to factories and creates objects through it, with a
 * per-thread count of initialisations. Layers register first; CoCreateInstance then looks the id
 * up and lets the factory build the object.
 */
#include "platform/win32/Com.h"

#include <mutex>
#include <vector>

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace
{
struct ClassEntry
{
    CLSID clsid;
    win32::ComClassFactory factory;
};

std::mutex g_classMutex;
// Built on first use, so registration also works during static initialisation. Callers hold
// g_classMutex.
std::vector<ClassEntry>& Classes()
{
    static std::vector<ClassEntry> classes;
    return classes;
}

thread_local int t_comInitCount = 0;
} // namespace

namespace win32
{
HRESULT AnswerQuery(REFIID iid, bool offered, IUnknown* self, void* asInterface, void** object)
{
    if (!object)
    {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || offered)
    {
        // The reference goes to the caller, who must release it.
        self->AddRef();
        *object = asInterface;
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

void RegisterComClass(REFCLSID clsid, ComClassFactory factory)
{
    std::lock_guard<std::mutex> lock(g_classMutex);
    for (ClassEntry& entry : Classes())
    {
        if (entry.clsid == clsid)
        {
            // A known class id keeps its single entry and takes the new factory.
            entry.factory = factory;
            return;
        }
    }
    Classes().push_back({clsid, factory});
}
} // namespace win32

HRESULT CoInitialize(void* reserved)
{
    return CoInitializeEx(reserved, 0);
}

HRESULT CoInitializeEx(void*, DWORD)
{
    // S_FALSE tells a caller that the thread was already initialised, as COM does.
    return t_comInitCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (t_comInitCount > 0)
    {
        --t_comInitCount;
    }
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** object)
{
    if (!object)
    {
        return E_POINTER;
    }
    *object = nullptr;
    if (outer)
    {
        return CLASS_E_NOAGGREGATION;
    }
    win32::ComClassFactory factory = nullptr;
    {
        // The lock covers only the lookup. The factory runs after it is released, so it may itself
        // create or register classes without deadlocking on this mutex.
        std::lock_guard<std::mutex> lock(g_classMutex);
        for (const ClassEntry& entry : Classes())
        {
            if (entry.clsid == clsid)
            {
                factory = entry.factory;
                break;
            }
        }
    }
    if (!factory)
    {
        return REGDB_E_CLASSNOTREG;
    }
    return factory(iid, object);
}
