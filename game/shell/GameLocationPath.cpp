#include "game/shell/Game.h"

#include "base/Application/LocationState.h"

bool Game::GetCurrentLocationPath(std::wstring& out)
{
    // A location kept behind the main menu is not the running one.
    const std::string& current = GetCurrentStateName();
    if (current != "ingame" && current != "editor")
    {
        return false;
    }
    const auto* state = dynamic_cast<const LocationState*>(GetState(current));
    if (!state)
    {
        return false;
    }
    out = state->GetLocationPath();
    return !out.empty();
}
