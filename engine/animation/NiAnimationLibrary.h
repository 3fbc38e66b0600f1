#pragma once
// The animation library's part in the engine's library start and end: its init fills the key
// function tables, makes the animation classes creatable by name from scene files and installs
// the conversion of older files; its shutdown undoes the last two and gives the engine's pooled
// list nodes back.
#include <cstdint>

// Adds the library's init and shutdown to the engine's library registry on its first call; later
// calls only count. Called once at start-up through RegisterEngineLibraries, never from a static
// initialiser (their order across files is open).
void RegisterAnimationLibrary();
std::uint32_t GetAnimationLibraryRegistrationCount();

// The pair itself; a repeated init or a shutdown without init does nothing.
void InitAnimationLibrary();
void ShutdownAnimationLibrary();
