/*
 * Reads a target state and location from a portal object and asks for the change. The input is
 * checked in stages: the run mode, the portal's kind, then the location name, and only after that
 * does the path split. A network client sends a location request and is done, while a local game
 * switches state through SetLocationState and then records the portal for the way back.
 */
#include "game/shell/UsePortal.h"

#include "base/Application/Application.h"
#include "base/Application/BaseApplication.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/ClientConnectionManager.h"
#include "base/utils/FileNameCheck.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "game/shell/SetLocationState.h"

#include <string>
#include <vector>

namespace
{
std::string PortalStringOf(GameObject& object, KeyId key)
{
    bool found = false;
    const std::string* value = object.GetString(key, &found);
    return found && value ? *value : std::string();
}

// The returned list still belongs to the object and is not copied; null means the key is not set.
const std::vector<std::string>* PortalListOf(GameObject& object, KeyId key)
{
    bool found = false;
    const std::vector<std::string>* list = object.GetStringList(key, &found);
    return found ? list : nullptr;
}
} // namespace

bool UsePortal(const GameObjectPtr& portal)
{
    Application* application = GetApplication();
    if (!portal || !application || (application->GetAppModeFlags() & kAppModeLocationService) != 0)
    {
        return false;
    }
    std::wstring location;
    std::string state;
    // An object with both flags is treated as a PORTAL, and its lists are not read.
    if (portal->TestBool(PORTAL))
    {
        location = ToWide(PortalStringOf(*portal, TARGETLOCATION));
        state = PortalStringOf(*portal, TARGETSTATE);
    }
    else if (portal->TestBool(MULTITARGETPORTAL))
    {
        const std::vector<std::string>* states = PortalListOf(*portal, TARGETSTATELIST);
        const std::vector<std::string>* locations = PortalListOf(*portal, TARGETLOCATIONLIST);
        // The two lists are read as pairs by index, so lengths of 2 and 3 are refused even though
        // only the first pair is used. The check for empty also protects the front() calls below.
        if (!states || !locations || states->empty() || states->size() != locations->size())
        {
            LogDebugFormat(LOGSOURCE(), L"Invalid data at multitargetportal: [#] #", portal->GetId(),
                           portal->GetName());
            return false;
        }
        state = states->front();
        location = ToWide(locations->front());
    }
    else
    {
        return false;
    }
    // The location becomes a level file's path below the location folder: only a plain name
    // may go on (levels and user-made items carry these values).
    if (!location.empty() && !IsValidFileName(location))
    {
        LogDebugFormat(LOGSOURCE(), L"Portal [#] leads to no plain location name: #", portal->GetId(), location);
        return false;
    }
    // The client branch comes before the check of the target state, so a client's portal works
    // without one.
    if ((application->GetAppModeFlags() & kAppModeClient) != 0)
    {
        if (!location.empty())
        {
            CLIENTCONNECTIONMANAGER()->RequestLocation(location);
        }
        return true;
    }
    if (state.empty())
    {
        LogDebugFormat(LOGSOURCE(), L"Portals need to specify a targetstate!");
        return false;
    }
    // Taken before the change is asked for, since the application's current state may be another
    // one afterwards. It is null when the state being left is no LocationState, and then no portal
    // is remembered.
    auto* current = dynamic_cast<LocationState*>(application->GetState(application->GetCurrentStateName()));
    SetLocationState(location, L"", *application, state, false);
    const auto* target = dynamic_cast<const LocationState*>(application->GetState(state));
    if (current)
    {
        // The target state's own location name is preferred to the portal's text; the latter
        // serves when the target is no LocationState.
        LocationState::RememberPortal(target ? target->GetLocationName() : location, state, current, portal->GetId());
    }
    return true;
}
