#pragma once
// The main engine library's init and shutdown, and the registration object that every module
// using the library carries: the first one created enters the pair as the registry's main pair.
// The pair and the class tables are defined by library/NiMainLibrary.cpp, the one file that
// knows every area.
#include "engine/main/core/LibraryLifecycleRegistry.h"

#include <cstdint>

class NiObject;

// Once per process: default properties, the class registry and the create functions.
void RegisterMainClasses();
void ShutdownMainClasses();

// The names this library registers, each with its create function; other libraries register
// their own classes from their inits.
struct MainClassEntry
{
    const char* m_pcName;
    NiObject* (*m_pfnCreate)();
};
const MainClassEntry* GetMainClassTable(std::uint32_t& count);

// Each area of the library keeps its table beside its classes (NiSkinningClasses.h, ...), so
// areas grow apart without touching one shared list. Registered after the main table.
struct MainClassTable
{
    const MainClassEntry* m_pkEntries;
    std::uint32_t m_uiCount;
};

extern std::int32_t g_iNiMainRegistrations;

namespace
{
const LibraryRegistration s_kNiMainRegistration(g_iNiMainRegistrations, true, &RegisterMainClasses,
                                                &ShutdownMainClasses);
}
