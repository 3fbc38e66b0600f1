/*
 * Routes a command to the controller that ActorControllerOf finds for the actor: an interaction
 * query needs a GameActorController, while a walk to a point goes to any ActorController.
 */
#include "game/ai/ActorCommand.h"

#include "base/GameObject/GameObject.h"
#include "base/ai/ActorController.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/GameActorController.h"

#include <cmath>

std::int32_t GameActorController::GetCommandInteraction(const GameObjectPtr&, const GameObjectPtr&, float& value)
{
    value = 0.0f;
    return 0;
}

std::int32_t GetActorInteraction(const GameObjectPtr& actor, const GameObjectPtr& target, float& value)
{
    value = 0.0f;
    if (!actor || !target)
    {
        return 0;
    }
    // The cast gives null both for a missing controller and for one of another type, so both
    // answer 0.
    auto* controller = dynamic_cast<GameActorController*>(ActorControllerOf(*actor));
    return controller ? controller->GetCommandInteraction(actor, target, value) : 0;
}

bool MoveActorToPoint(const GameObjectPtr& actor, const NiPoint3& point, std::int32_t action, float value)
{
    // A ground point that is not a number leads nowhere.
    if (!actor || !std::isfinite(point.x) || !std::isfinite(point.y))
    {
        return false;
    }
    ActorController* controller = ActorControllerOf(*actor);
    // Only x and y are passed on; z is neither checked nor used.
    const float target[2] = {point.x, point.y};
    return controller && controller->GoToPoint(actor, target, AnimCode(action), value);
}
