// The actors a user owns through its avatar, and the achievements the user has unlocked.
#include "base/Application/Application.h"
#include "base/Application/BaseApplication.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/Network/GameObjectDataType.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/quest/ItemsInInventoryEvent.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiNotice.h"

#include <algorithm>
#include <set>

namespace
{
// Keeps the list of actor ids held by an owner in step with the actors themselves, the owner's
// inventory, the clients and the quests. Adding and removing both resolve the two ids first, then
// change USERACTORLIST and the actor's USERID, move the items, and finish with SyncUserObject and
// RaiseActorCount. The sync works from the change flags raised on the way, so it has to come after
// them. Id 0, an unknown id or an object without the needed flag resolves to an empty pointer,
// which the callers turn into a refusal.
GameObjectPtr OwningObject(std::uint32_t owner)
{
    GameObjectPtr object = owner != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(owner) : GameObjectPtr();
    return object && object->TestBool(ANIMALOWNER) ? object : GameObjectPtr();
}

// The quests count owned actors as items of the inventory.
void RaiseActorCount(const GameObject& actor, std::int32_t amount)
{
    ItemsInInventoryEvent event(actor.GetName(), actor.GetFolder(), amount);
    QUESTSYSTEM()->DispatchObjectiveEvent(&event);
}

// The counterpart of OwningObject for the other side: an id whose object lacks the ACTOR flag can
// neither enter nor leave an owner's list through this file.
GameObjectPtr OwnableActor(std::uint32_t actor)
{
    GameObjectPtr object = actor != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(actor) : GameObjectPtr();
    return object && object->TestBool(ACTOR) ? object : GameObjectPtr();
}
} // namespace

bool UserManager::OwnsActor(std::uint32_t owner, std::uint32_t actor) const
{
    const GameObjectPtr object = OwningObject(owner);
    // An owner without the list owns nothing yet; AddActor creates the list with the first actor.
    if (!object || !object->HasULongList(USERACTORLIST))
    {
        return false;
    }
    const std::vector<std::uint32_t>& actors = *object->ULongListAt(USERACTORLIST);
    return std::find(actors.begin(), actors.end(), actor) != actors.end();
}

// Leaves everything untouched in client mode and when the actor is not listed. One entry is
// erased, which is enough because AddActor does not list an actor twice.
void UserManager::RemoveActor(std::uint32_t owner, std::uint32_t actor)
{
    const GameObjectPtr object = OwningObject(owner);
    const GameObjectPtr owned = OwnableActor(actor);
    if (HasAppModeFlag(kAppModeClient) || !object || !owned || !object->HasULongList(USERACTORLIST))
    {
        return;
    }
    std::vector<std::uint32_t>& actors = *object->ULongListAt(USERACTORLIST);
    const auto found = std::find(actors.begin(), actors.end(), actor);
    if (found == actors.end())
    {
        return;
    }
    actors.erase(found);
    object->SetULongListChanged(USERACTORLIST);
    if (std::uint32_t* user = FindValue<VariableMap::ULong>(*owned, USERID))
    {
        *user = 0;
        owned->SetULongChanged(USERID);
    }
    // What the actor wears leaves the owner with it.
    for (const std::uint32_t item : Inventory::GetEquippedItems(owner, actor))
    {
        Inventory::RemoveItem(owner, item);
    }
    // Stands after the writes to USERACTORLIST and USERID, since the sync sends only fields whose
    // change flag is already up.
    SyncUserObject(object);
    SyncUserObject(owned);
    RaiseActorCount(*owned, -1);
}

// Where both modes are set the client role wins: the flags are taken down and nothing is sent. In
// neither mode it returns at once and the flags stay up.
void UserManager::SyncUserObject(const GameObjectPtr& object)
{
    const bool client = HasAppModeFlag(kAppModeClient);
    const bool service = HasAppModeFlag(kAppModeLocationService) && !client;
    if (!object || (!client && !service))
    {
        return;
    }
    const bool hasUser = object->HasVariable<VariableMap::ULong>(USERID);
    const bool hasActors = object->HasULongList(USERACTORLIST);
    if (service)
    {
        LocationServiceLocationManager* locations = LOCATIONSERVICELOCATIONMANAGER();
        ClientUpdateLocationObject message(object->GetId(), locations->GetConnectionId());
        bool any = false;
        if (hasUser && object->IsULongChanged(USERID))
        {
            message.AddEntry(kDataULong, USERID);
            any = true;
        }
        if (hasActors && object->IsULongListChanged(USERACTORLIST))
        {
            message.AddEntry(kDataULongList, USERACTORLIST);
            any = true;
        }
        if (any)
        {
            locations->SendToClients(message, true, nullptr);
        }
    }
    // The results are dropped because the calls are made for their effect on the change flags.
    // They must follow the tests above, or no entry would be added to the message.
    if (hasUser)
    {
        object->FetchULongChanged(USERID);
    }
    if (hasActors)
    {
        object->FetchULongListChanged(USERACTORLIST);
    }
}

bool UserManager::AddActor(std::uint32_t owner, std::uint32_t actor, bool showInAnimalList)
{
    const GameObjectPtr object = OwningObject(owner);
    const GameObjectPtr owned = OwnableActor(actor);
    if (HasAppModeFlag(kAppModeClient) || !object || !owned)
    {
        return false;
    }
    // Written ahead of the ownership test, so a call for an actor already owned still updates this
    // flag although it returns false.
    if (bool* listed = FindValue<VariableMap::Bool>(*owned, ANIMALLIST))
    {
        *listed = showInAnimalList;
    }
    if (OwnsActor(owner, actor))
    {
        return false;
    }
    // A limit of 0 or less means no limit. With a limit of 3, a count of 2 lets the animal in and
    // a count of 3 refuses it; the -1 that stands for no animals lies below every positive limit.
    if (owned->TestBool(ANIMAL) && m_maxAnimals > 0 && CountOwnedActors(owner, L"", L"", ANIMAL) >= m_maxAnimals)
    {
        LogConsoleFormat(LOGSOURCE(), L"User has too much animals!");
        GUINOTICE()->Clear();
        GUINOTICE()->Add(GuiNoticeEntry("maxnumanimalsreached"));
        return false;
    }
    bool added = false;
    std::vector<std::uint32_t>* actors = object->HasULongList(USERACTORLIST)
                                             ? object->ULongListAt(USERACTORLIST)
                                             : object->AddULongList("useractorlist", &added);
    if (!actors)
    {
        return false;
    }
    actors->push_back(actor);
    object->SetULongListChanged(USERACTORLIST);
    if (std::uint32_t* user = FindValue<VariableMap::ULong>(*owned, USERID))
    {
        // The actor takes over the user id of its owner, not the owner's object id; an owner
        // without the field gives 0.
        const std::uint32_t* ownerUser = FindValue<VariableMap::ULong>(*object, USERID);
        *user = ownerUser ? *ownerUser : 0;
        owned->SetULongChanged(USERID);
    }
    std::string* state = FindValue<VariableMap::String>(*owned, APPSTATE);
    // Only an actor without a state is placed where the application is now. If that state is not a
    // LocationState, the cast gives null and the location becomes empty.
    if (state && state->empty())
    {
        Application* application = GetApplication();
        *state = application ? application->GetCurrentStateName() : std::string();
        if (std::wstring* location = FindValue<VariableMap::WString>(*owned, APPLOCATION))
        {
            const auto* locationState =
                application ? dynamic_cast<const LocationState*>(application->GetState(*state)) : nullptr;
            *location = locationState ? locationState->GetLocationName() : std::wstring();
        }
    }
    // What the actor carries becomes the owner's.
    std::set<std::uint32_t> descendants;
    // Collected into a set first, so each descendant is added to the inventory once.
    OBJECTSUBORDINATOR()->CollectDescendants(actor, descendants);
    for (const std::uint32_t descendant : descendants)
    {
        Inventory::AddItem(owner, descendant);
    }
    SyncUserObject(object);
    SyncUserObject(owned);
    RaiseActorCount(*owned, 1);
    return true;
}

// Returns -1 both for an invalid owner and for no match, never 0, so callers have to compare with
// a positive number. Empty strings and a key of -1 switch their filter off; the filters that
// remain must all match.
std::int32_t UserManager::CountOwnedActors(std::uint32_t owner, const std::wstring& name, const std::wstring& folder,
                                           std::int32_t key) const
{
    const GameObjectPtr object = OwningObject(owner);
    if (!object)
    {
        return -1;
    }
    const std::vector<std::uint32_t> actors = GetUserActorList(owner);
    std::int32_t count = 0;
    // Without filters the ids are counted unseen. The other branch looks each object up and leaves
    // out ids that no longer lead to one.
    if (name.empty() && folder.empty() && key == -1)
    {
        count = static_cast<std::int32_t>(actors.size());
    }
    else
    {
        for (const std::uint32_t id : actors)
        {
            const GameObjectPtr actor = GAMEOBJECTMANAGER()->ObjectOrNull(id);
            const bool matches = actor && (name.empty() || actor->GetName() == name) &&
                                 (folder.empty() || actor->GetFolder() == folder) &&
                                 (key == -1 || actor->TestBool(static_cast<KeyId>(key)));
            count += matches ? 1 : 0;
        }
    }
    return count == 0 ? -1 : count;
}
