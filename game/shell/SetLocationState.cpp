/*
 * Turns a request for a state and location into the changes that must be in place before the state
 * machine acts on it. SetLocationState first notes on the avatar and its active actor where they
 * were, then sets the campaign menu flag, the location and the quest system's data around the
 * request. A request without a location, or for a state that hosts none, ends early with a plain
 * state request. The hooks at the end give the screens the same path without a dependency on the
 * shell.
 */
#include "game/shell/SetLocationState.h"

#include "base/Application/Application.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Manager.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "game/economy/UserManager.h"
#include "game/screens/ScreensHooks.h"
#include "game/shell/Game.h"
#include "game/shell/StateMainMenu.h"
#include "game/shell/TestImpl.h"

#include <vector>

namespace
{
void SetLastState(GameObject& object, const std::string& state)
{
    bool found = false;
    if (std::string* value = object.GetString(APPLASTSTATE, &found); found && value)
    {
        *value = state;
        return;
    }
    object.AddString("applaststate", state);
}

void SetLastLocation(GameObject& object, const std::wstring& location)
{
    bool found = false;
    if (std::wstring* value = object.GetWString(APPLASTLOCATION, &found); found && value)
    {
        *value = location;
        return;
    }
    object.AddWString("applastlocation", location);
}

// The avatar and its active actor remember the state (and location) they leave, so that the way
// back from a stable or a room returns them there. Only between states that carry the avatar.
void NoteLastLocation(const std::string& current, const LocationState* currentState, const std::string& requested)
{
    UserManager* users = USERMANAGER();
    GameObjectPtr avatar;
    // When one of these tests fails nothing is written, so the objects keep the state and location
    // noted earlier.
    if (!users->GetAvatar(avatar) || !IsLocationStateName(requested) || !IsLocationStateName(current))
    {
        return;
    }
    // In the stable and the training ground the active actor may be any owned actor in action,
    // not only the linked one.
    const bool keepActor = current != "stabling" && current != "training";
    GameObjectPtr activeActor;
    users->GetActiveActor(activeActor, keepActor);
    // The list only supplies candidates: of the user's actors and the avatar, just the active
    // actor and the avatar itself pass the test in the loop.
    std::vector<std::uint32_t> ids = users->GetUserActorList(avatar->GetId());
    ids.push_back(avatar->GetId());
    for (std::uint32_t id : ids)
    {
        GameObjectPtr object;
        if (!GAMEOBJECTMANAGER()->GetObject(id, object) || !(object == activeActor || object == avatar))
        {
            continue;
        }
        SetLastState(*object, current);
        // A current state that is no LocationState writes an empty name, which replaces an older
        // location instead of leaving it beside the new state name.
        SetLastLocation(*object, currentState ? currentState->GetLocationName() : std::wstring());
    }
}

// Only ever sets the flag, and only for "mainmenu"; StateMainMenu clears it after it has shown the
// campaign menu.
void OpenCampaignMenu(Application& application, const std::string& stateName, bool openCampaignMenu)
{
    if (!openCampaignMenu || stateName != "mainmenu")
    {
        return;
    }
    if (auto* mainMenu = dynamic_cast<StateMainMenu*>(application.GetState(stateName)))
    {
        mainMenu->openCampaignMenu = true;
    }
}
} // namespace

void SetLocationState(const std::wstring& location, const std::wstring& arrivalQuest, Application& application,
                      const std::string& stateName, bool openCampaignMenu)
{
    // Read before any request is made, so that the name and the state are those being left.
    const std::string current = application.GetCurrentStateName();
    NoteLastLocation(current, dynamic_cast<LocationState*>(application.GetState(current)), stateName);
    OpenCampaignMenu(application, stateName, openCampaignMenu);
    // Without a location the state keeps the one it has, and the quest system and the arrival
    // target are not touched.
    if (location.empty())
    {
        application.RequestState(stateName, false);
        return;
    }
    auto* state = dynamic_cast<LocationState*>(application.GetState(stateName));
    if (!state)
    {
        LogErrorFormat(LOGSOURCE(), false, L"Tried to set invalid location state! (#,#)", location, stateName);
        application.RequestState(stateName, false);
        return;
    }
    // The press that asked for the change must not reach the next state as a held button.
    if (gui::Manager* manager = gui::ExistingGuiManager())
    {
        manager->leftButtonDown = false;
    }
    // Compared before SetLocation, since afterwards the names would be equal. With "a" set and "b"
    // requested this is true, and so a state that is already current is entered again.
    const bool changed = state->GetLocationName() != location;
    state->SetLocation(location);
    // Only the location differs: the same state is left and entered again.
    application.RequestState(stateName, changed);
    OpenCampaignMenu(application, stateName, openCampaignMenu);
    QuestSystem* quests = QUESTSYSTEM();
    quests->SetLocationName(ToNarrow(state->GetLocationName()));
    // Each request that gets this far writes the flag, so going from the editor to another
    // location state clears it.
    quests->editor = stateName == "editor";
    state->SetTargetLocation(arrivalQuest);
}

bool SetLocationStateIfRunning(const std::wstring& location, const std::wstring& arrivalQuest,
                               const std::string& stateName)
{
    Application* application = GetApplication();
    if (!application)
    {
        return false;
    }
    SetLocationState(location, arrivalQuest, *application, stateName, false);
    return true;
}

void AddGameScreensHooks(ScreensHooks& hooks)
{
    hooks.requestLocationState = &SetLocationStateIfRunning;
    hooks.isStressTestActive = []
    {
        // The cast passes a null application through as null, so the answer is false without an
        // application as well as for one that is not a Game.
        const auto* game = dynamic_cast<const Game*>(GetApplication());
        return game && game->stressTestActive;
    };
    hooks.publishLevelFolder = [](const std::wstring& folder) { TEST()->PublishLevelFolder(folder); };
}
