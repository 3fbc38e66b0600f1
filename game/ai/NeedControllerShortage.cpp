/*
 * Answers the hunger and thirst questions by passing them to the actor need queries; the only
 * addition is an optional output pointer.
 */
#include "game/ai/ActorNeedQueries.h"
#include "game/ai/NeedController.h"

bool NeedController::IsHungry(const GameObjectPtr& animal, int* need, float threshold)
{
    NeedCode last = 0;
    const bool hungry = AreFoodNeedsBelow(animal, last, threshold);
    if (need)
    {
        *need = last;
    }
    return hungry;
}

bool NeedController::IsThirsty(const GameObjectPtr& animal, float threshold)
{
    return IsWaterNeedBelow(animal, threshold);
}
