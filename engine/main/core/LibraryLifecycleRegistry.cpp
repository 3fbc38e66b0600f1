/*
 * Keeps a fixed table of init and shutdown function pairs plus one separate main pair, and runs
 * them in a set order. Static LibraryRegistration objects fill it, so registration has to come
 * before RunInits. The log system brackets the whole: it starts before the first init and stops
 * after the last shutdown.
 */
#include "engine/main/core/LibraryLifecycleRegistry.h"

#include "engine/main/core/EngineLog.h"

namespace
{
// Plain zero-initialised data: registration objects run during static initialisation.
LibraryLifecycleRegistry::Function s_apfnInit[LibraryLifecycleRegistry::MaxLibraries];
LibraryLifecycleRegistry::Function s_apfnShutdown[LibraryLifecycleRegistry::MaxLibraries];
std::uint32_t s_uiCount;
LibraryLifecycleRegistry::Function s_pfnMainInit;
LibraryLifecycleRegistry::Function s_pfnMainShutdown;
} // namespace

bool LibraryLifecycleRegistry::Add(Function init, Function shutdown)
{
    // Looked up before the capacity test, so a pair already entered still gives true when all 16
    // places are taken.
    for (std::uint32_t i = 0; i < s_uiCount; ++i)
    {
        if (s_apfnInit[i] == init && s_apfnShutdown[i] == shutdown)
        {
            return true;
        }
    }
    if (s_uiCount >= MaxLibraries)
    {
        return false;
    }
    s_apfnInit[s_uiCount] = init;
    s_apfnShutdown[s_uiCount] = shutdown;
    ++s_uiCount;
    return true;
}

LibraryLifecycleRegistry::Function LibraryLifecycleRegistry::GetInitAt(std::uint32_t index)
{
    return index < s_uiCount ? s_apfnInit[index] : nullptr;
}

void LibraryLifecycleRegistry::SetMain(Function init, Function shutdown)
{
    s_pfnMainInit = init;
    s_pfnMainShutdown = shutdown;
}

void LibraryLifecycleRegistry::RunInits()
{
    StartLogSystem();
    if (s_pfnMainInit)
    {
        s_pfnMainInit();
    }
    // The count is read on each pass, so a pair that an init adds is run by this same loop.
    for (std::uint32_t i = 0; i < s_uiCount; ++i)
    {
        if (s_apfnInit[i])
        {
            s_apfnInit[i]();
        }
    }
}

void LibraryLifecycleRegistry::RunShutdowns()
{
    for (std::uint32_t i = 0; i < s_uiCount; ++i)
    {
        if (s_apfnShutdown[i])
        {
            s_apfnShutdown[i]();
        }
    }
    if (s_pfnMainShutdown)
    {
        s_pfnMainShutdown();
    }
    StopLogSystem();
}

std::uint32_t LibraryLifecycleRegistry::GetCount()
{
    return s_uiCount;
}

LibraryRegistration::LibraryRegistration(std::int32_t& counter, bool isMain, LibraryLifecycleRegistry::Function init,
                                         LibraryLifecycleRegistry::Function shutdown)
{
    // With three objects sharing the counter, the first sees 0 and registers; the others see 1 and
    // 2 and leave.
    if (counter++ != 0)
    {
        return;
    }
    if (isMain)
    {
        LibraryLifecycleRegistry::SetMain(init, shutdown);
    }
    else
    {
        LibraryLifecycleRegistry::Add(init, shutdown);
    }
}
