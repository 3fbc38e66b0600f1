/*
 * Takes the target state and location from a single-target portal, asks the application for that
 * state and then links the portal to the state being left. The state being left has to be looked
 * up before the change and the target's location name after it, so the order of the calls matters.
 */
#include "game/shell/UsePortalObject.h"

#include "base/Application/Application.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "game/shell/SetLocationState.h"

namespace
{
// A key that is not set reads as an empty string, which is how a missing target state is noticed
// below.
std::string StringOf(GameObject& object, KeyId key)
{
    bool found = false;
    const std::string* value = object.GetString(key, &found);
    return found && value ? *value : std::string();
}
} // namespace

bool UsePortalObject(const GameObjectPtr& portal)
{
    Application* application = GetApplication();
    if (!portal || !application || !portal->TestBool(PORTAL))
    {
        return false;
    }
    const std::wstring location = ToWide(StringOf(*portal, TARGETLOCATION));
    const std::string state = StringOf(*portal, TARGETSTATE);
    if (state.empty())
    {
        LogDebugFormat(LOGSOURCE(), L"Portals need to specify a targetstate!");
        return false;
    }
    auto* current = dynamic_cast<LocationState*>(application->GetState(application->GetCurrentStateName()));
    SetLocationState(location, L"", *application, state, false);
    const auto* target = dynamic_cast<const LocationState*>(application->GetState(state));
    // Only a LocationState can remember a portal; leaving any other kind of state still succeeds,
    // but without a way back.
    if (current)
    {
        LocationState::RememberPortal(target ? target->GetLocationName() : location, state, current, portal->GetId());
    }
    return true;
}
