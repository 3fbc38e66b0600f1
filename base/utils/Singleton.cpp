#include "base/utils/Singleton.h"

#include "platform/win32/DebugOutput.h"

#if defined(__SANITIZE_ADDRESS__)
#define MENAGERIE_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MENAGERIE_LEAK_CHECKER 1
#endif
#endif
#ifdef MENAGERIE_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
struct Entry
{
    const void* object;
    Callback<void>* destroyer;
};

// Fixed storage: the registry must work before any heap-owning global exists.
Entry g_entries[kMaxSingletons];
std::size_t g_used = 0;
} // namespace

bool RegisterSingleton(const void* object, Callback<void>* destroyer)
{
    for (std::size_t i = 0; i < g_used; ++i)
    {
        if (g_entries[i].object == object)
        {
            OutputDebugStringA("Object is added twice??\n");
            return false;
        }
    }
    if (g_used >= kMaxSingletons)
    {
        return false;
    }
    g_entries[g_used].object = object;
    g_entries[g_used].destroyer = destroyer;
    ++g_used;
    return true;
}

void UnregisterSingleton(const void* object)
{
    for (std::size_t i = 0; i < g_used; ++i)
    {
        if (g_entries[i].object == object)
        {
            g_entries[i].object = nullptr;
            FreeCallback(g_entries[i].destroyer);
            g_entries[i].destroyer = nullptr;
            return;
        }
    }
}

void DestroySingletons()
{
    for (std::size_t i = g_used; i-- > 0;)
    {
        if (!g_entries[i].object || !g_entries[i].destroyer)
        {
            continue;
        }
        g_entries[i].destroyer->Execute();
        // A destructor that did not unregister leaves its destroyer behind.
        if (g_entries[i].destroyer)
        {
            FreeCallback(g_entries[i].destroyer);
        }
        g_entries[i].destroyer = nullptr;
    }
    // With nothing left to destroy the table starts over, so a process that makes and destroys
    // its singletons again and again (a test run) does not run out of entries. Singletons made
    // by destructors meanwhile keep their entries.
    for (std::size_t i = 0; i < g_used; ++i)
    {
        if (g_entries[i].destroyer)
        {
            return;
        }
    }
    g_used = 0;
}

std::size_t RegisteredSingletonSlots()
{
    return g_used;
}

void KeepSingletonAtExit(const void* object)
{
#ifdef MENAGERIE_LEAK_CHECKER
    // The object and everything reachable from it stay out of the leak report: it is dropped at
    // exit on purpose, not lost.
    __lsan_ignore_object(object);
#else
    (void)object;
#endif
}
