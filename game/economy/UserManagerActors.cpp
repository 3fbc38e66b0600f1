// The user's actors: the active one and the avatar's list of owned actors.
#include "game/economy/UserManager.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"

bool UserManager::GetActiveActor(GameObjectPtr& out, bool onlyLinked) const
{
    // Cleared first, so each failing return below leaves the caller with an empty pointer.
    out = nullptr;
    GameObjectPtr avatar;
    if (!GetAvatar(avatar))
    {
        return false;
    }
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    // The first linked object wins as it is: neither ACTOR nor ACTIVE is tested here, unlike for
    // the listed actors below. An id of 0 or one whose object is gone counts as no link.
    const std::uint32_t linked = GetLinkedObjectId(avatar, 0);
    GameObjectPtr linkedActor;
    if (linked != 0 && objects->GetObject(linked, linkedActor))
    {
        out = linkedActor;
        return true;
    }
    if (onlyLinked)
    {
        return false;
    }
    GameObjectPtr found;
    for (std::uint32_t id : GetUserActorList(avatar->GetId()))
    {
        GameObjectPtr actor;
        // Ids without an object are skipped, so a stale list entry cannot hide the one active
        // actor. With three entries, one gone, one inactive and one active, the active one is
        // returned.
        if (!objects->GetObject(id, actor) || !actor->TestBool(ACTOR) || !actor->TestBool(ACTIVE))
        {
            continue;
        }
        // Two active actors: none of them is the active one.
        if (found)
        {
            return false;
        }
        found = actor;
    }
    out = found;
    return static_cast<bool>(out);
}

std::vector<std::uint32_t> UserManager::GetUserActorList(std::uint32_t objectId) const
{
    GameObjectPtr object;
    if (!GAMEOBJECTMANAGER()->GetObject(objectId, object) || !object->TestBool(ANIMALOWNER))
    {
        return {};
    }
    bool found = false;
    const std::vector<std::uint32_t>* list = object->GetULongList(USERACTORLIST, &found);
    // The list is returned as a copy, so a caller may keep walking it while the object's own list
    // changes.
    return found && list ? *list : std::vector<std::uint32_t>{};
}
