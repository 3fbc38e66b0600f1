#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/ActorChangeLocation.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/StringConvert.h"
#include "game/economy/UserManager.h"
#include "game/quests/QuestCallbacks.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiFrontMenuInventory.h"
#include "game/screens/GuiNotice.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/shell/Game.h"
#include "game/shell/ObjectValueSetters.h"

namespace
{
// The screens that show the park's or the avatar's details: they belong to the state left.
constexpr const wchar_t* kStateScreens[] = {L"inventory", L"customize", L"animallist", L"animalstatus",
                                            L"avatarstatus"};

bool IsRidingState(const std::string& name)
{
    return name == "stabling" || name == "training";
}

// The avatar and the actor the player plays through learn the state they are going to.
void TellActorsTheTarget(const UserManager& users, const GameObjectPtr& avatar, const GameObjectPtr& actor,
                         const std::string& to, const LocationState* target)
{
    std::vector<std::uint32_t> ids = users.GetUserActorList(avatar->GetId());
    ids.push_back(avatar->GetId());
    for (const std::uint32_t id : ids)
    {
        GameObjectPtr object;
        if (!GAMEOBJECTMANAGER()->GetObject(id, object) || (object != avatar && object != actor))
        {
            continue;
        }
        game::SetString(*object, APPSTATE, "appstate", to);
        game::SetWString(*object, APPLOCATION, "applocation", target ? target->GetLocationName() : std::wstring());
        game::SetBool(*object, APPLOCATIONCHANGE, "applocationchange", true);
    }
}

// A state's name for the quests: its location's name when it hosts one.
std::string ReportedName(Application& application, const std::string& stateName)
{
    if (const auto* state = dynamic_cast<const LocationState*>(application.GetState(stateName)))
    {
        return ToNarrow(state->GetLocationName());
    }
    return stateName;
}
} // namespace

bool Game::OnStateChanging(const std::string& to, const std::string& from)
{
    const auto* target = dynamic_cast<const LocationState*>(GetState(to));
    if (IsLocationStateName(from))
    {
        UserManager* users = USERMANAGER();
        GameObjectPtr avatar;
        if (users->GetAvatar(avatar))
        {
            // Leaving the stables or the training ground, the actor need not be ridden any more.
            GameObjectPtr actor;
            const bool keepActor = !IsRidingState(from);
            users->GetActiveActor(actor, keepActor);
            // Only a mounted player goes to the stables or the training ground.
            if (IsRidingState(to) && from != "loadgame" && (!actor || !actor->TestBool(ANIMAL)))
            {
                GuiNotice* notice = GUINOTICE();
                notice->Hide();
                GuiNoticeEntry entry("mounted");
                ShowNoticeWithParameters(*notice, entry, L"", L"");
                return false;
            }
            if (IsLocationStateName(to))
            {
                TellActorsTheTarget(*users, avatar, actor, to, target);
            }
        }
        for (const wchar_t* name : kStateScreens)
        {
            if (GuiAppContainer* screen = FindGuiScreen(name))
            {
                screen->Hide();
            }
        }
        if (!IsLocationStateName(to))
        {
            HideAllGuiScreens();
        }
    }
    GUINOTICE()->Hide();
    return true;
}

bool Game::OnStateChanged(const std::string& to, const std::string& from)
{
    ActorChangeLocation event(ReportedName(*this, from), ReportedName(*this, to));
    QUESTSYSTEM()->DispatchObjectiveEvent(&event);
    // The object the first quest points at is asked for; nothing is done with it yet.
    const std::vector<std::int32_t> questIds = USERMANAGER()->GetQuestIds();
    if (!questIds.empty())
    {
        FindQuestTargetObject(questIds.front());
    }
    if (SingletonExists<GuiFrontMenuInventory>())
    {
        GUIFRONTMENUINVENTORY()->UpdateButtonStates();
    }
    return true;
}
