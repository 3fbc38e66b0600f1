/*
 * Fills the screens' hooks with small functions that forward to the AI, so the screens need only
 * the hook table. The AI system, its controllers and the object manager are looked up when a hook
 * is called, not when it is installed. Hooks that find an object answer with its id, and 0 means
 * that none was found.
 */
#include "game/ai/AICommandScreensHooks.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/ai/AISystemImpl.h"
#include "game/ai/AnimalAIController.h"
#include "game/ai/AppAI.h"
#include "game/ai/PlantDecayController.h"
#include "game/ai/RailHomeController.h"
#include "game/ai/RailLinks.h"
#include "game/ai/StaffForAction.h"
#include "game/ai/VisitorHomeController.h"
#include "game/screens/ScreensHooks.h"

void AddAICommandScreensHooks(ScreensHooks& hooks)
{
    hooks.clearBlog = [](const GameObjectPtr& object) { APPAI()->ClearBlog(object); };
    hooks.isAnimalPregnant = [](const GameObjectPtr& animal) { return AnimalAIController::IsPregnant(animal); };
    hooks.canAnimalBreed = [](const GameObjectPtr& animal) { return AnimalAIController::CanBreed(animal); };
    hooks.findStaffForAction = [](const GameObjectPtr& target, std::int32_t action)
    {
        // FindStaffForAction delivers through its first argument; if that stays null, the caller
        // gets id 0.
        GameObjectPtr staff;
        FindStaffForAction(staff, target, action);
        return staff ? staff->GetId() : 0u;
    };
    hooks.lowerVisitorTargets = [](std::int32_t amount)
    {
        // The controller is found by name and checked by type; if either does not fit, the request
        // is dropped and no target changes.
        if (auto* homes = dynamic_cast<VisitorHomeController*>(AISYSTEM()->GetController("visitorhome")))
        {
            homes->LowerVisitorTarget(amount);
        }
    };
    hooks.findRailEnd = [](std::uint32_t pieceId, bool direction)
    {
        GameObjectPtr end;
        // The direction flag becomes 1 or 0 for the rail search, which starts at the piece with
        // the given id.
        FindRailEnd(end, GAMEOBJECTMANAGER()->ObjectOrNull(pieceId), direction ? 1 : 0);
        return end ? end->GetId() : 0u;
    };
    hooks.getCatwalkRailId = [](const GameObjectPtr& catwalk) { return GetCatwalkRailId(catwalk); };
    // The upgrades screen counts the vehicles switched on since it opened: the station's check
    // counts those set in its second list and clear in its first.
    hooks.canTrackTakeVehicles = [](const GameObjectPtr& ride, const std::vector<bool>& before,
                                    const std::vector<bool>& now, const std::vector<std::uint32_t>& upgradeIds)
    { return RailHomeController::CanTrackTakeVehicles(ride, before, now, upgradeIds); };
    // The object information screen asks a plant for up to four reasons of decay.
    hooks.updatePlantStatusMessages = [](const GameObjectPtr& plant)
    { PlantDecayController::PostStatusReasons(plant, 4); };
}
