#pragma once
// The particle library's part in the engine's library start and end: its init makes the particle
// system classes creatable by name from scene files, its shutdown undoes that.
#include <cstdint>

// Adds the library's init and shutdown to the engine's library registry on its first call; later
// calls only count. Called once at start-up through RegisterEngineLibraries, never from a static
// initialiser.
void RegisterParticleLibrary();
std::uint32_t GetParticleLibraryRegistrationCount();

// The pair itself; a repeated init or a shutdown without init does nothing.
void InitParticleLibrary();
void ShutdownParticleLibrary();
