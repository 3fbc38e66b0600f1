#pragma once
// The object layer's entrances ask the current location state for the portal it remembers back
// to where an actor came from.
#include <cstdint>
#include <string>

struct AppGameObjectHooks;

// The portal the current state remembers for (last state, last location); 0 when the current
// state hosts no location or remembers none.
std::uint32_t FindCurrentReturnPortal(const std::wstring& lastLocation, const std::string& lastState);

// Fills findReturnPortal.
void AddReturnPortalHooks(AppGameObjectHooks& hooks);
