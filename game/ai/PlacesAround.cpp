/*
 * Turns a list of sides around a linked actor into interaction places, and sends an actor to the
 * first place that accepts a walk. Sides without a place are dropped, so the result can be shorter
 * than the input.
 */
#include "game/ai/PlacesAround.h"

#include "base/GameObject/AnimCodes.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/ai/MeshPlaces.h"
#include "game/ai/NavigationController.h"

#include <algorithm>

PlacesAround FindPlacesAround(const GameObjectPtr& actor, const GameObjectPtr& linked,
                              std::span<const std::int32_t> sides, const PathPosition& centre)
{
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    PlacesAround around;
    for (const std::int32_t side : sides)
    {
        PathPosition place;
        float heading = 0.0f;
        if (collision->ComputeInteractionPosition(place, heading, actor, linked, side, 1, 0))
        {
            around.places.push_back(place);
            // The start value -1 lies below a squared distance, so the first place found replaces
            // it even when it is the centre itself.
            around.farthestSquared = std::max(around.farthestSquared, SquaredMeshDistance(place, centre));
        }
    }
    return around;
}

bool GoToFirstReachablePlace(const GameObjectPtr& actor, const std::vector<PathPosition>& places)
{
    for (const PathPosition& place : places)
    {
        if (NavigationController::GoTo(actor, place, -1.0f, kAnimStand, GameObjectPtr(), 0, true))
        {
            return true;
        }
    }
    return false;
}
