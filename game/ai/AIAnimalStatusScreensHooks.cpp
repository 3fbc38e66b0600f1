/*
 * Lets the screens ask whether an animal suckles by filling one hook with a forwarding call.
 */
#include "game/ai/AIAnimalStatusScreensHooks.h"

#include "game/ai/AnimalAIController.h"
#include "game/screens/ScreensHooks.h"

void AddAIAnimalStatusScreensHooks(ScreensHooks& hooks)
{
    hooks.isAnimalSuckling = [](const GameObjectPtr& animal) { return AnimalAIController::IsSuckling(animal); };
}
