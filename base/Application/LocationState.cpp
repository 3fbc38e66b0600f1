/*
 * Runs the change between application states that stand for places in the game. Enter loads the
 * location and the user when the place changes; between two states of the same place it only
 * stores the user and moves him over. Leave saves the user when the place changes, so that each
 * kind of change stores him in one of the two methods. The portal functions keep, per state and
 * location, which portal belongs to a target.
 */
#include "base/Application/LocationState.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/StateLoadBar.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"

namespace
{
// A load bar the change may use; a missing one was reported when taken and is skipped after.
bool TakeLoadBar()
{
    return StateLoadBar::Take() == StateLoadBar::Access::present;
}

bool LoadLocationFile(const std::wstring& path)
{
    Application* application = GetApplication();
    if (!application)
    {
        return false;
    }
    // Folders are tried in the application's order and the first one that loads the file ends the
    // search. Without an application nothing is loaded.
    for (const std::wstring& folder : application->GetLevelFolders())
    {
        if (LoadLocationFromFolder(path, folder))
        {
            return true;
        }
    }
    return false;
}

LocationState* FindLocationState(const std::string& name)
{
    Application* application = GetApplication();
    // The cast gives null for a state that is not a location, which IsLocationChange relies on.
    return application ? dynamic_cast<LocationState*>(application->GetState(name)) : nullptr;
}
} // namespace

LocationState::LocationState(const std::string& name) : ApplicationState(name) {}

LocationState::~LocationState() = default;

// "harbour" gives the name "harbour" and the path "harbour.loc". A text that already contains
// ".loc" becomes the path as it is, and the name is its file title. An empty text clears the name
// and leaves the path alone.
void LocationState::SetLocation(const std::wstring& location)
{
    m_locationName = location;
    if (location.empty())
    {
        return;
    }
    if (location.find(L".loc") != std::wstring::npos)
    {
        m_locationPath = location;
        GetFileTitle(m_locationName, location, true);
        return;
    }
    m_locationPath = location + L".loc";
}

void LocationState::SetTargetLocation(const std::wstring& name)
{
    // Kept until the next Enter, which hands it to GiveArrivalQuest.
    arrivalQuest = name;
}

void LocationState::OnLocationEntered(const std::string&, bool) {}

void LocationState::OnLocationLeft(const std::string&) {}

void LocationState::Enter(const std::string& previousStateName)
{
    const bool loadBar = TakeLoadBar();
    const bool locationChanged = IsLocationChange(GetName(), previousStateName);
    if (locationChanged)
    {
        if (loadBar)
        {
            StateLoadBar::Advance(L"LoadingLocation");
        }
        // A failed load, like the other failing steps here, is only logged: the quest, the camera
        // and OnLocationEntered still follow.
        if (!LoadLocationFile(m_locationPath))
        {
            LogDebugFormat(LOGSOURCE(), L"Could not load location #", m_locationPath);
        }
        if (loadBar)
        {
            StateLoadBar::Advance(L"LoadingUserProfile");
        }
        if (!LoadLastUser())
        {
            LogDebugFormat(LOGSOURCE(), L"Could not restore user objects");
        }
    }
    else
    {
        if (loadBar)
        {
            StateLoadBar::Advance(L"SavingUserProfile");
        }
        // Leave skipped the save for a change within the same location, so it is made up for here,
        // before the user enters the new state.
        if (!SaveCurrentUser())
        {
            LogDebugFormat(LOGSOURCE(), L"Could not store User Objects");
        }
        if (!EnterLocationWithUser())
        {
            LogDebugFormat(LOGSOURCE(), L"Could not handle User state change");
        }
    }
    if (!arrivalQuest.empty())
    {
        GiveArrivalQuest(arrivalQuest);
        // Cleared so that a later Enter does not give the same quest again.
        arrivalQuest.clear();
    }
    SelectMasterCamera(L"master");
    OnLocationEntered(previousStateName, locationChanged);
}

void LocationState::Leave(const std::string& nextStateName, bool)
{
    const bool loadBar = TakeLoadBar();
    // Called before the save below, while the user has not yet been stored.
    OnLocationLeft(nextStateName);
    // A next state of the same location saves the user itself when it enters.
    if (IsLocationChange(nextStateName, GetName()))
    {
        if (loadBar)
        {
            StateLoadBar::Advance(L"SavingUserProfile");
        }
        if (!SaveCurrentUser())
        {
            LogDebugFormat(LOGSOURCE(), L"Could not store user objects");
        }
    }
}

// Only two different location states with equal names count as the same place. An unknown state,
// one of another kind, or the same state on both sides counts as a change and so leads to a full
// load in Enter.
bool LocationState::IsLocationChange(const std::string& stateName, const std::string& otherStateName)
{
    const LocationState* state = FindLocationState(stateName);
    const LocationState* other = FindLocationState(otherStateName);
    if (!state || !other || state == other)
    {
        return true;
    }
    return state->m_locationName != other->m_locationName;
}

void LocationState::RememberPortal(const std::wstring& targetLocation, const std::string& targetState,
                                   LocationState* state, std::uint32_t portalId)
{
    if (!state || state->m_locationName.empty())
    {
        LogConsoleFormat(LOGSOURCE(), L"empty location in location state?");
        return;
    }
    if (targetState.empty())
    {
        LogConsoleFormat(LOGSOURCE(), L"empty target location?");
        return;
    }
    // The inner key is state then location without a separator: "Dock" and "harbour" give
    // "Dockharbour". Remembering the same target again replaces the former id.
    state->returnPortalMap[state->m_locationName][ToWide(targetState) + targetLocation] = portalId;
}

std::uint32_t LocationState::FindPortal(LocationState* state, const std::wstring& location,
                                        const std::string& stateName)
{
    // An empty state name cannot match, since RememberPortal refuses to store one.
    if (!state || stateName.empty())
    {
        LogConsoleFormat(LOGSOURCE(), L"empty location in location state?");
        return 0;
    }
    // Searched with find, because the index operator would add an empty entry for a location
    // without portals.
    const auto portals = state->returnPortalMap.find(state->m_locationName);
    if (portals == state->returnPortalMap.end())
    {
        return 0;
    }
    // The key must be put together exactly as in RememberPortal. The answer 0 means no portal was
    // remembered, so 0 cannot serve as a distinguishable id.
    const auto portal = portals->second.find(ToWide(stateName) + location);
    return portal == portals->second.end() ? 0 : portal->second;
}
