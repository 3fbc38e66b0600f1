/*
 * Fills the object layer's hook table with functions that reach the AI hub and the navigation
 * controller. The hub is fetched inside each call and not when the table is filled, so it has to
 * exist only by the first call.
 */
#include "game/ai/AppAIHooks.h"

#include "base/GameObject/AnimCodes.h"
#include "game/ai/AppAI.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObjectHooks.h"

void AddAppAIObjectLayerHooks(AppGameObjectHooks& hooks)
{
    hooks.findFacility = [](const std::string& key, std::int32_t& defaultFee)
    {
        const AppAI* hub = APPAI();
        if (hub->GetFacilityPath(key).empty())
        {
            return false;
        }
        // From here the key is known; for an unknown one the caller's fee stays as it was.
        defaultFee = 0;
        hub->GetDefaultFee(key, defaultFee);
        return true;
    };
    hooks.facilityName = [](const std::string& key) { return APPAI()->GetFacilityPath(key); };
    hooks.placeEnteringActor = [](const GameObjectPtr& actor, const NiPoint3& position, float heading)
    {
        NavigationController::SetTranslation(actor, position);
        NavigationController::SetHeading(actor, heading);
        NavigationController::SetGravityMode(actor, true);
        NavigationController::StoreTargetAnim(actor, kAnimStand);
    };
    hooks.setActorInteractor = &NavigationController::SetInteractorId;
}
