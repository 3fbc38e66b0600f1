/*
 * Connects the screens' item queries to the AI's values for objects, staff skills and goods types.
 * Object and goods queries fetch the AI at call time; the skill counters are plain functions
 * installed directly.
 */
#include "game/ai/AppAIHooks.h"

#include "game/ai/AppAI.h"
#include "game/ai/StaffSkills.h"
#include "game/screens/ScreensHooks.h"

void AddAIItemScreensHooks(ScreensHooks& hooks)
{
    hooks.computeAttractiveness = [](const GameObjectPtr& object) { return APPAI()->ComputeAttractiveness(object); };
    hooks.computeMaintenance = [](const GameObjectPtr& object) { return APPAI()->ComputeMaintenance(object); };
    hooks.computeMaxAttractiveness = [](const GameObjectPtr& object)
    { return APPAI()->ComputeMaxAttractiveness(object); };
    hooks.countSkills = &CountSkills;
    hooks.countCompletedSkills = &CountCompletedSkills;
    hooks.findGoodsItemType = [](const std::string& type, GuiGoodsItemType& out)
    {
        const AppAI* ai = APPAI();
        // Values are gathered in a local copy, so `out` stays untouched when the path, maintenance
        // or attractiveness is missing.
        GuiGoodsItemType found;
        found.path = ai->GetFacilityPath(type);
        if (found.path.empty() || !ai->GetMaintenance(type, found.maintenance) ||
            !ai->GetAttractiveness(type, found.attractiveness))
        {
            return false;
        }
        if (!ai->GetMaxFee(type, found.maxFee))
        {
            // A missing maximum fee does not reject the type; -1 marks it.
            found.maxFee = -1;
        }
        out = found;
        return true;
    };
}
