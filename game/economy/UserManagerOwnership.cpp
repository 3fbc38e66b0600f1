#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/economy/UserManager.h"

#include <algorithm>

bool UserManager::OwnsActor(std::uint32_t owner, std::uint32_t actor) const
{
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(owner);
    if (!object || !object->HasULongList(USERACTORLIST))
    {
        return false;
    }
    const std::vector<std::uint32_t>& actors = *object->ULongListAt(USERACTORLIST);
    return std::find(actors.begin(), actors.end(), actor) != actors.end();
}

bool UserManager::RemoveActor(std::uint32_t owner, std::uint32_t actor)
{
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(owner);
    if (!object || !object->HasULongList(USERACTORLIST))
    {
        return false;
    }
    std::vector<std::uint32_t>& actors = *object->ULongListAt(USERACTORLIST);
    const auto found = std::find(actors.begin(), actors.end(), actor);
    if (found == actors.end())
    {
        return false;
    }
    actors.erase(found);
    object->SetULongListChanged(USERACTORLIST);
    return true;
}

bool UserManager::AddActor(std::uint32_t owner, std::uint32_t actor, bool /*announce*/)
{
    const GameObjectPtr object = owner != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(owner) : GameObjectPtr();
    if (!object || actor == 0)
    {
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
    if (std::find(actors->begin(), actors->end(), actor) == actors->end())
    {
        actors->push_back(actor);
        object->SetULongListChanged(USERACTORLIST);
    }
    return true;
}
