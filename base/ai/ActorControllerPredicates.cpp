/*
 * Answers yes-or-no questions about one actor from its variables, its linked buildings and its
 * mesh path. A null actor gives false in each of them, as does a missing variable or path, so a
 * caller may ask without checking first.
 */
#include "base/ai/ActorControllerPredicates.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <algorithm>

bool IsWeatherTooBad(const GameObjectPtr& actor)
{
    if (!actor)
    {
        return false;
    }
    const float* bearable = FindValue<VariableMap::Float>(*actor, MAXWEATHER);
    if (!bearable)
    {
        return false;
    }
    float limit = *bearable;
    if (actor->TestBool(INDOOR))
    {
        limit -= 0.1f;
    }
    // The floor of 0.2 is tested after the indoor cut. A MAXWEATHER of 0.25 can count outdoors,
    // but indoors it becomes 0.15 and the answer is false whatever the weather.
    return limit > 0.2f && AIWEATHERSYSTEM()->m_Weather > limit;
}

bool HasRoofedBuildingDoor(const GameObjectPtr& actor)
{
    if (!actor)
    {
        return false;
    }
    GameObject& object = *actor;
    const auto* doors = FindValue<VariableMap::ULongList>(object, LISTDOOR);
    const auto* ratings = FindValue<VariableMap::FloatList>(object, LISTDOORVALUE);
    if (!doors || !ratings)
    {
        return false;
    }
    const bool animal = object.TestBool(ANIMAL);
    const std::size_t count = std::min(doors->size(), ratings->size());
    for (std::size_t i = 0; i < count; ++i)
    {
        // The negated comparison also skips a rating that is NaN.
        if (!((*ratings)[i] > 0.0f))
        {
            continue;
        }
        const GameObjectPtr building =
            GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectIdWithFlag((*doors)[i], BUILDING));
        // A door without a resolvable building only drops out itself; the later doors are still
        // tried.
        if (!building || (animal && building->TestBool(VENDOR)))
        {
            continue;
        }
        if (building->TestBool(ROOFING))
        {
            return true;
        }
    }
    return false;
}

bool IsFollowingPath(const GameObjectPtr& actor)
{
    if (!actor)
    {
        return false;
    }
    const iMeshPath* path = GetObjectMeshPath(*actor);
    return path && path->size() > 1;
}
