#pragma once
// The engine libraries' init and shutdown pairs, run once at start and once at exit.
#include <cstdint>

class LibraryLifecycleRegistry
{
public:
    using Function = void (*)();
    static constexpr std::uint32_t MaxLibraries = 16;

    // Returns false (and registers nothing) once the table is full. A pair entered already is
    // not entered again (true).
    static bool Add(Function init, Function shutdown);
    static void SetMain(Function init, Function shutdown);
    // Log system start, main init, then every registered init in registration order.
    static void RunInits();
    // Every registered shutdown in registration order, the main shutdown, then the log system.
    static void RunShutdowns();
    static std::uint32_t GetCount();
    // The init of the library registered at that place; null beyond the count.
    static Function GetInitAt(std::uint32_t index);
};

// One static object of this kind per library and translation unit; only the first one created
// registers the library. The counter must be a zero-initialised integer of the library.
struct LibraryRegistration
{
    LibraryRegistration(std::int32_t& counter, bool isMain, LibraryLifecycleRegistry::Function init,
                        LibraryLifecycleRegistry::Function shutdown);
};
