/*
 * Finds the way back for an actor by asking the application's current state, and offers that
 * search to the object layer as a hook.
 */
#include "game/shell/Game.h"

#include "base/Application/Application.h"
#include "base/Application/LocationState.h"
#include "game/objects/AppGameObjectHooks.h"

std::uint32_t FindCurrentReturnPortal(const std::wstring& lastLocation, const std::string& lastState)
{
    Application* application = GetApplication();
    if (!application)
    {
        return 0;
    }
    auto* state = dynamic_cast<LocationState*>(application->GetState(application->GetCurrentStateName()));
    // The cast yields null for a state of another type, which ends in 0.
    return state ? LocationState::FindPortal(state, lastLocation, lastState) : 0;
}

void AddReturnPortalHooks(AppGameObjectHooks& hooks)
{
    hooks.findReturnPortal = &FindCurrentReturnPortal;
}
