/*
 * Installs the object information panel's queries about birth, hatching, lactation, herd size and
 * track length. Each hook forwards to a static function when the panel calls it, so installing
 * them reads no game state.
 */
#include "game/ai/AIObjectInfoScreensHooks.h"

#include "game/ai/AnimalAIController.h"
#include "game/ai/RailHomeController.h"
#include "game/objects/AppGameObject.h"
#include "game/screens/ScreensHooks.h"

void AddAIObjectInfoScreensHooks(ScreensHooks& hooks)
{
    hooks.getDaysUntilBirth = [](const GameObjectPtr& animal)
    { return AnimalAIController::GetRemainingGestationDays(animal); };
    hooks.isAnimalUnhatched = [](const GameObjectPtr& animal) { return AnimalAIController::IsEgg(animal); };
    hooks.getDaysUntilHatch = [](const GameObjectPtr& animal)
    { return AnimalAIController::GetRemainingHatchDays(animal); };
    hooks.hasAnimalLactation = [](const GameObjectPtr& animal) { return AnimalAIController::HasLactation(animal); };
    hooks.getHerdSize = [](const GameObjectPtr& animal)
    { return static_cast<std::int32_t>(AppGameObject::GetHerdSize(animal)); };
    // Unlike the animal queries, this one takes an object id and passes it on unresolved.
    hooks.railTrackLength = [](std::uint32_t objectId) { return RailHomeController::GetTrackLength(objectId); };
}
